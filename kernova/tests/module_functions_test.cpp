// The exported module functions: loading, freeing and finding functions in
// real plug-ins built for the tests.
#include "kernova/module_functions.h"
#include "module_test_support.h"
#include "platform/atomic_file.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

using kt::ProgramFolderFixture;

// Each test gets a folder of its own holding links to the built plug-ins, made the program folder
// in SetUp and cleared again in TearDown.
class ModuleFunctions : public ProgramFolderFixture {};

TEST_F(ModuleFunctions, DllGetModuleAnswersZeroOrTheErrorCode)
{
    platform::ModuleHandle handle = nullptr;
    // The folder only holds kt_loadapp.so, so the .dll spelling passed in must be resolved to that
    // file.
    EXPECT_EQ(DllGetModule("kt_loadapp.dll", &handle), 0);
    EXPECT_NE(handle, nullptr) << "found in the program folder under its .dll name";

    // bogus.so exists but is not a shared object, so loading "bogus.dll" fails with ENOEXEC rather
    // than ENOENT.
    ASSERT_TRUE(platform::writeFileAtomically(folder() + "bogus.so", "not a shared object"));
    struct Case {
        const char* name;
        int code;
    } failures[] = {{"kt_missing.dll", ENOENT},
                    {"", ENOENT},
                    {"/no/such/folder/kt_loadapp.dll", ENOENT},
                    {"bogus.dll", ENOEXEC}};
    for (const Case& c : failures) {
        // The handle starts as a non-null marker, so a failing call can be seen not to write
        // through the out pointer.
        platform::ModuleHandle untouched = reinterpret_cast<platform::ModuleHandle>(0x1);
        EXPECT_EQ(DllGetModule(c.name, &untouched), c.code) << c.name;
        EXPECT_EQ(untouched, reinterpret_cast<platform::ModuleHandle>(0x1)) << c.name;
    }
    EXPECT_NE(DllGetModule(nullptr, &handle), 0);
    EXPECT_NE(DllGetModule("kt_loadapp.dll", nullptr), 0);
}

TEST_F(ModuleFunctions, DllGetFunctionTriesTrailingThenLeadingUnderscoreThenTheName)
{
    struct Case {
        const char* module;
        const char* exported; // the spelling DllGetFunction must find, or null
    } cases[] = {
        {"kt_loadapp.dll", "LoadApp"},
        {"kt_leading.dll", "_LoadApp"},
        {"kt_trailing.dll", "LoadApp_"},
        {"kt_twospell.dll", "LoadApp_"}, // exports "_LoadApp" and "LoadApp_"
        {"kt_noentry.dll", nullptr},
    };
    for (const Case& c : cases) {
        platform::ModuleHandle handle = nullptr;
        // DllGetFunction loads the module by name and hands its handle back even when no entry is
        // found. The address it returns must equal that of the exact exported spelling, and for
        // kt_twospell, which exports both spellings, the trailing-underscore one is picked.
        void* found = DllGetFunction(c.module, "LoadApp", &handle);
        ASSERT_NE(handle, nullptr) << c.module;
        if (c.exported == nullptr) {
            EXPECT_EQ(found, nullptr) << c.module;
            continue;
        }
        EXPECT_NE(found, nullptr) << c.module;
        EXPECT_EQ(found, DllGetProcAddress(handle, 0, c.exported)) << c.module;
        // The handle overload must find the same address, so both overloads try the spellings in
        // the same order.
        EXPECT_EQ(DllGetFunction(handle, "LoadApp"), found) << c.module;
    }
}

TEST_F(ModuleFunctions, DllGetProcAddressFindsExactNamesOnly)
{
    platform::ModuleHandle handle = nullptr;
    ASSERT_EQ(DllGetModule("kt_leading.dll", &handle), 0);
    EXPECT_NE(DllGetProcAddress(handle, 0, "_LoadApp"), nullptr);
    EXPECT_EQ(DllGetProcAddress(handle, 0, "LoadApp"), nullptr);
    EXPECT_EQ(DllGetProcAddress(handle, 0, nullptr), nullptr) << "looks up \"*BUG*\"";
    // Names longer than the lookup buffer are refused, never cut short.
    EXPECT_EQ(DllGetProcAddress(handle, 0, std::string(200, 'x').c_str()), nullptr);
    EXPECT_EQ(DllGetFunction(handle, std::string(255, 'x').c_str()), nullptr);
    // A null handle gives null instead of a lookup.
    EXPECT_EQ(DllGetFunction(nullptr, "LoadApp"), nullptr);
}

TEST_F(ModuleFunctions, DllGetFunctionOfAMissingLibraryLeavesTheHandleAlone)
{
    platform::ModuleHandle handle = nullptr;
    // A library that cannot be loaded yields null and leaves the out handle as it was.
    EXPECT_EQ(DllGetFunction("kt_missing.dll", "LoadApp", &handle), nullptr);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(ModuleFunctions, DllFreeModuleGivesBackALoad)
{
    platform::ModuleHandle handle = nullptr;
    ASSERT_EQ(DllGetModule("kt_trailing.dll", &handle), 0);
    // Freeing a loaded handle answers nonzero, and freeing null answers 0.
    EXPECT_NE(DllFreeModule(handle), 0);
    EXPECT_EQ(DllFreeModule(nullptr), 0);
}
