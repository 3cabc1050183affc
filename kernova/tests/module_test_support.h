#pragma once
// A program folder of the test's own, holding links to the test plug-ins
// (built into KERNOVA_TEST_MODULES), so that names such as "kt_loadapp.dll"
// are found there and further spellings can be added as links.
#include "platform/folders.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace kt {

inline const char* const kModules[] = {"kt_loadapp", "kt_leading", "kt_trailing", "kt_failing",
                                       "kt_noentry", "kt_twospell", "kt_selfask"};

// Ids the test plug-ins register (see their compile definitions).
inline constexpr int kLoadAppId = 700;
inline constexpr int kLeadingId = 701;
inline constexpr int kTrailingId = 702;
inline constexpr int kFailingId = 703;
inline constexpr int kNoEntryId = 704;
inline constexpr int kTwoSpellLeadingId = 705;
inline constexpr int kTwoSpellTrailingId = 706;
inline constexpr int kSelfAskId = 707;

inline std::string builtModule(const std::string& name)
{
    return std::string(KERNOVA_TEST_MODULES) + "/" + name + ".so";
}

class ProgramFolderFixture : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // A folder of its own for every run: the loader knows a library by its path.
        std::string pattern = platform::tempFolder() + info->test_suite_name() + "." + info->name() + ".XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern + "/";
        for (const char* module : kModules) link(builtModule(module), std::string(module) + ".so");
        platform::setProgramFolder(folder_);
    }
    void TearDown() override { platform::setProgramFolder(""); }

    /// @brief Adds `name` in the program folder as a link to `target`.
    void link(const std::string& target, const std::string& name)
    {
        ASSERT_TRUE(::access(target.c_str(), R_OK) == 0) << target << " was not built";
        ASSERT_EQ(::symlink(target.c_str(), (folder_ + name).c_str()), 0) << name;
    }

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

} // namespace kt
