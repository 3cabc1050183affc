// The interface managers and the module cache with real plug-ins built for the
// tests; every message is captured and compared with its exact text.
#include "interfaces/interface_ids.h"
#include "kernova/inter_man.h"
#include "kernova/main_components.h"
#include "kernova/module_functions.h"
#include "module_test_support.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;
using kt::ProgramFolderFixture;

namespace {

// What a test plug-in reports about itself, read from the module it was loaded as.
int loadCount(const char* module)
{
    platform::ModuleHandle handle = nullptr;
    if (DllGetModule(module, &handle) != 0) return -1;
    auto count = reinterpret_cast<int (*)()>(DllGetProcAddress(handle, 0, "kt_load_count"));
    int n = count != nullptr ? count() : -1;
    DllFreeModule(handle);
    return n;
}

IXUnknown* objectOf(const char* module)
{
    platform::ModuleHandle handle = nullptr;
    if (DllGetModule(module, &handle) != 0) return nullptr;
    auto object = reinterpret_cast<IXUnknown* (*)()>(DllGetProcAddress(handle, 0, "kt_object"));
    IXUnknown* itf = object != nullptr ? object() : nullptr;
    DllFreeModule(handle);
    return itf;
}

std::string unableText(int id)
{
    return "Unable to provide interface with id: " + std::to_string(id);
}

/// A registered object that counts the calls of Release.
class CountingObject : public IXUnknown {
public:
    IXUnknown* GetInterface(int) override { return this; }
    int Release() override
    {
        ++releases;
        return 0;
    }
    int releases = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// The main program's manager with its root and cache (a private instance).

class LocalManager : public ProgramFolderFixture {
protected:
    platform::MessageRecorder messages;
    kernova::LocalComponents components;
    CLocalInterMan& manager = components.manager;
    CLocalUnk& root = components.root;
    const CDynArray<CDynModule>& records() { return components.cache.Records(); }
};

TEST_F(LocalManager, RootAnswersTheBuiltInIdsWithoutLoading)
{
    EXPECT_EQ(root.GetInterface(ixid::kRoot), &root);
    EXPECT_EQ(root.GetInterface(ixid::kInterMan), static_cast<IXUnknown*>(&manager));
    EXPECT_EQ(root.GetInterface(ixid::kNotify), nullptr);
    EXPECT_EQ(root.Release(), 0);
    for (int id : {ixid::kRoot, ixid::kInterMan, ixid::kNotify}) EXPECT_EQ(manager.QueryInterfaceState(id), 1);
    EXPECT_EQ(messages.texts(), Texts{});
    EXPECT_EQ(records().Count(), 0);
    EXPECT_EQ(manager.Root(), &root);
}

TEST_F(LocalManager, StartsWithHeraldoKnownAndEveryOtherNameUnknown)
{
    EXPECT_EQ(manager.ModuleName(ixid::kHeraldoFactory), "heraldo.dll");
    EXPECT_EQ(manager.QueryInterfaceState(ixid::kHeraldoFactory), 3);
    for (int id : {0, 320, 520, 1023}) {
        EXPECT_EQ(manager.ModuleName(id), "*Unknown*") << id;
        EXPECT_EQ(manager.QueryInterfaceState(id), 0) << id;
    }
}

TEST_F(LocalManager, LoadsTheProvidingLibraryOnceOnFirstDemand)
{
    ASSERT_EQ(manager.SetModuleName(kt::kLoadAppId, "kt_loadapp.dll"), 1);
    EXPECT_EQ(manager.QueryInterfaceState(kt::kLoadAppId), 3);
    EXPECT_EQ(records().Count(), 0) << "nothing is loaded before the request";
    const int loadsBefore = loadCount("kt_loadapp.dll");

    IXUnknown* first = root.GetInterface(kt::kLoadAppId);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, objectOf("kt_loadapp.dll"));
    EXPECT_EQ(first->GetInterface(kt::kLoadAppId), first);
    EXPECT_EQ(manager.GetInterface(kt::kLoadAppId), first);
    EXPECT_EQ(loadCount("kt_loadapp.dll"), loadsBefore + 1);
    EXPECT_EQ(manager.QueryInterfaceState(kt::kLoadAppId), 2);
    ASSERT_EQ(records().Count(), 1);
    EXPECT_EQ(records().ElementAt(0)->name, "kt_loadapp.dll");
    EXPECT_EQ(messages.texts(), Texts{});
}

TEST_F(LocalManager, FindsLoadAppUnderEachSpellingInTheManagersOrder)
{
    struct Case {
        const char* module;
        int registeredId;
        int otherId; // registered only when the wrong spelling were chosen
    } cases[] = {
        {"kt_leading.dll", kt::kLeadingId, -1},
        {"kt_trailing.dll", kt::kTrailingId, -1},
        // Exports "_LoadApp" and "LoadApp_": the manager tries "_LoadApp" first.
        {"kt_twospell.dll", kt::kTwoSpellLeadingId, kt::kTwoSpellTrailingId},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager.LoadApplication(c.module, 0), 0) << c.module;
        EXPECT_NE(manager.QueryInterfaceState(c.registeredId), 0) << c.module;
        if (c.otherId >= 0) {
            EXPECT_EQ(manager.QueryInterfaceState(c.otherId), 0) << c.module;
        }
    }
    EXPECT_EQ(messages.texts(), Texts{});
}

TEST_F(LocalManager, MissingLibraryShowsTwoMessagesAndIsTriedAgainLater)
{
    manager.SetModuleName(710, "kt_missing.dll");
    const Texts expected = {"Loading Application: kt_missing.dll failed! (Module not found)",
                            unableText(710)};
    EXPECT_EQ(root.GetInterface(710), nullptr);
    EXPECT_EQ(messages.texts(), expected);
    EXPECT_EQ(messages.entries()[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(manager.QueryInterfaceState(710), 3) << "the table is unchanged by the failure";

    messages.clear();
    EXPECT_EQ(root.GetInterface(710), nullptr);
    EXPECT_EQ(messages.texts(), expected);
    EXPECT_EQ(records().Count(), 0);
}

TEST_F(LocalManager, LibraryWithoutLoadAppNamesTheFunctionThenTheModule)
{
    manager.SetModuleName(kt::kNoEntryId, "kt_noentry.dll");
    EXPECT_EQ(root.GetInterface(kt::kNoEntryId), nullptr);
    EXPECT_EQ(messages.texts(),
              (Texts{"Cannot find dynamic szFunction 'LoadApp' in sModule 'kt_noentry.dll'",
                     "Loading Application: kt_noentry.dll failed! (Module not found)",
                     unableText(kt::kNoEntryId)}));
}

TEST_F(LocalManager, LoadAppAnsweringMinusOneIsReported)
{
    EXPECT_EQ(manager.LoadApplication("kt_failing.dll", 0), -1);
    EXPECT_EQ(messages.texts(), Texts{"Loading Application: kt_failing.dll failed!"});

    messages.clear();
    manager.SetModuleName(kt::kFailingId, "kt_failing.dll");
    EXPECT_EQ(root.GetInterface(kt::kFailingId), nullptr);
    EXPECT_EQ(messages.texts(),
              (Texts{"Loading Application: kt_failing.dll failed!", unableText(kt::kFailingId)}));
}

TEST_F(LocalManager, FilesThatAreNoLibrariesAndPathsThatDoNotExist)
{
    ASSERT_TRUE(platform::writeFileAtomically(folder() + "bogus.so", "not a shared object"));
    for (const char* name : {"bogus.dll", "/no/such/folder/kt_loadapp.dll", "", "kt_loadapp"}) {
        messages.clear();
        EXPECT_EQ(manager.LoadApplication(name, 0), -2) << name;
        EXPECT_EQ(messages.texts(),
                  Texts{"Loading Application: " + std::string(name) + " failed! (Module not found)"})
            << name;
    }
    messages.clear();
    EXPECT_EQ(manager.LoadApplication(nullptr, 0), -2);
    EXPECT_EQ(records().Count(), 0);
}

TEST_F(LocalManager, EachSpellingOfALibraryGetsItsOwnCacheRecord)
{
    link(kt::builtModule("kt_loadapp"), "Kt_LoadApp.so");
    const std::string full = folder() + "kt_loadapp.so";
    const std::string spellings[] = {"kt_loadapp.dll", "Kt_LoadApp.dll", full, "kt_loadapp.dll",
                                     full};
    for (const std::string& name : spellings) EXPECT_EQ(manager.LoadApplication(name.c_str(), 0), 0);
    ASSERT_EQ(records().Count(), 3);
    EXPECT_EQ(records().ElementAt(0)->name, "kt_loadapp.dll");
    EXPECT_EQ(records().ElementAt(1)->name, "Kt_LoadApp.dll");
    EXPECT_EQ(records().ElementAt(2)->name, full);
    EXPECT_EQ(messages.texts(), Texts{});
}

TEST_F(LocalManager, CacheGrowsPast64LibrariesKeepingEveryHandle)
{
    // 70 libraries: copies of one plug-in under 70 names, each a load of its own.
    std::string content;
    ASSERT_TRUE(platform::readFile(kt::builtModule("kt_loadapp"), content));
    std::vector<std::string> names;
    for (int i = 0; i < 70; ++i) {
        names.push_back(folder() + "copy" + std::to_string(i) + ".so");
        ASSERT_TRUE(platform::writeFileAtomically(names.back(), content));
    }
    std::vector<platform::ModuleHandle> handles;
    for (const std::string& name : names) {
        ASSERT_EQ(manager.LoadApplication(name.c_str(), 0), 0) << name;
        handles.push_back(components.cache.Lookup(name.c_str(), true));
        if (handles.size() == 64) {
            EXPECT_EQ(records().Capacity(), 64);
        }
    }
    EXPECT_EQ(records().Count(), 70);
    EXPECT_EQ(records().Capacity(), 128) << "the capacity doubles";
    for (int i = 0; i < 70; ++i) {
        const CDynModule* record = records().ElementAt(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->name, names[i]);
        EXPECT_EQ(record->handle, handles[i]) << names[i];
        // Still a working handle of its own load: each copy was entered once.
        auto count = reinterpret_cast<int (*)()>(DllGetProcAddress(record->handle, 0, "kt_load_count"));
        ASSERT_NE(count, nullptr) << names[i];
        EXPECT_EQ(count(), 1) << names[i];
    }
    EXPECT_EQ(messages.texts(), Texts{});
}

TEST_F(LocalManager, CacheShowsTheLoaderErrorOnlyWhenAsked)
{
    ASSERT_TRUE(platform::writeFileAtomically(folder() + "bogus.so", "not a shared object"));
    kernova::ModuleCache& cache = components.cache;
    EXPECT_EQ(cache.Lookup("bogus.dll", false), nullptr);
    EXPECT_EQ(messages.texts(), Texts{});

    const std::string prefix = "Cannot Load Dynamic Module: bogus.dll\r\nError Code: 8\r\nDescription:\r\n";
    EXPECT_EQ(cache.Lookup("bogus.dll", true), nullptr);
    ASSERT_EQ(messages.texts().size(), 1u);
    const std::string text = messages.texts()[0];
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    EXPECT_NE(text.find(folder() + "bogus.so"), std::string::npos) << "the loader's own text: " << text;

    messages.clear();
    EXPECT_EQ(cache.Lookup("/no/such/folder/x.dll", true), nullptr);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0].rfind("Cannot Load Dynamic Module: /no/such/folder/x.dll\r\nError Code: 2\r\n", 0), 0u)
        << messages.texts()[0];
    EXPECT_EQ(cache.Records().Count(), 0);
}

TEST_F(LocalManager, RegisterRevokeAndModuleNames)
{
    CountingObject a, b;
    EXPECT_EQ(manager.RegisterInterface(600, &a), 1);
    EXPECT_EQ(manager.RegisterInterface(600, &a), 0) << "the same pointer again";
    EXPECT_EQ(manager.RegisterInterface(600, &b), 1);
    EXPECT_EQ(root.GetInterface(600), &b);
    EXPECT_EQ(manager.QueryInterfaceState(600), 2);
    EXPECT_EQ(manager.RevokeInterface(600, &a), 1) << "the pointer is not compared";
    EXPECT_EQ(manager.QueryInterfaceState(600), 0);

    EXPECT_EQ(manager.SetModuleName(600, "kt_loadapp.dll"), 1);
    EXPECT_EQ(manager.ModuleName(600), "kt_loadapp.dll");
    EXPECT_EQ(manager.ClearModuleName(600, 12345), 1);
    EXPECT_EQ(manager.ModuleName(600), "*Unknown*");
    EXPECT_EQ(manager.UnloadModule(600), -1);
    EXPECT_EQ(messages.texts(), Texts{});
}

TEST_F(LocalManager, IdsOutsideTheTablesFailSafely)
{
    CountingObject object;
    for (int id : {-1, 1024, 1 << 30}) {
        messages.clear();
        EXPECT_EQ(root.GetInterface(id), nullptr) << id;
        EXPECT_EQ(messages.texts(), Texts{unableText(id)}) << id;
        EXPECT_EQ(manager.RegisterInterface(id, &object), -1) << id;
        EXPECT_EQ(manager.RevokeInterface(id, &object), 0) << id;
        EXPECT_EQ(manager.SetModuleName(id, "kt_loadapp.dll"), 0) << id;
        EXPECT_EQ(manager.ClearModuleName(id, 0), 0) << id;
        EXPECT_EQ(manager.QueryInterfaceState(id), 0) << id;
        EXPECT_EQ(manager.UnloadModule(id), -1) << id;
        EXPECT_EQ(manager.ModuleName(id), "") << id;
    }
    EXPECT_EQ(records().Count(), 0);
}

TEST_F(LocalManager, LibraryAskingForItsOwnIdWhileLoadingIsLoadedOnce)
{
    manager.SetModuleName(kt::kSelfAskId, "kt_selfask.dll");
    const int loadsBefore = loadCount("kt_selfask.dll");
    IXUnknown* itf = root.GetInterface(kt::kSelfAskId);
    EXPECT_NE(itf, nullptr);
    EXPECT_EQ(loadCount("kt_selfask.dll"), loadsBefore + 1);
    // The inner request could not be served yet: it is answered like any other.
    EXPECT_EQ(messages.texts(), Texts{unableText(kt::kSelfAskId)});
}

TEST(LocalManagerLifetime, DestructorReleasesEveryRegisteredInterface)
{
    CountingObject a, b;
    {
        kernova::LocalComponents components;
        components.manager.RegisterInterface(0, &a);
        components.manager.RegisterInterface(1023, &b);
    }
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.releases, 1);
}

TEST(MainComponents, AreOneInstanceBoundTogether)
{
    CLocalUnk& root = kernova::mainRoot();
    EXPECT_EQ(&root, &kernova::mainRoot());
    EXPECT_EQ(root.GetInterface(ixid::kRoot), &root);
    EXPECT_EQ(root.GetInterface(ixid::kInterMan), static_cast<IXUnknown*>(&kernova::mainInterMan()));
    EXPECT_EQ(kernova::mainInterMan().Root(), &root);
    EXPECT_EQ(&kernova::mainInterMan().Cache(), &kernova::mainModuleCache());
    EXPECT_EQ(kernova::mainInterMan().ModuleName(ixid::kHeraldoFactory), "heraldo.dll");
}

// ---------------------------------------------------------------------------
// The map-based manager of the other hosts.

class MapManager : public ProgramFolderFixture {
protected:
    CountingObject object, local; // outlive the manager, which releases them
    platform::MessageRecorder messages;
    kernova::ModuleCache cache;
    CLocalUnk root;
    CInterMan manager{&root, cache, {{kt::kLoadAppId, "kt_loadapp.dll"}, {710, "kt_missing.dll"}}};

    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        root.SetManager(&manager);
    }
};

TEST_F(MapManager, KnowsItsPresetTableAndHasNoUpperBound)
{
    EXPECT_EQ(manager.ModuleName(kt::kLoadAppId), "kt_loadapp.dll");
    manager.PresetModuleNames({{kt::kLeadingId, "kt_leading.dll"}});
    EXPECT_EQ(manager.ModuleName(kt::kLeadingId), "kt_leading.dll");
    EXPECT_EQ(manager.ModuleName(9), "*Unknown*");

    for (int id : {-5, 1024, 1 << 30}) {
        EXPECT_EQ(manager.RegisterInterface(id, &object), 1) << id;
        EXPECT_EQ(root.GetInterface(id), &object) << id;
    }
    EXPECT_EQ(root.GetInterface(kt::kLeadingId), objectOf("kt_leading.dll"));
    EXPECT_EQ(messages.texts(), Texts{});
}

TEST_F(MapManager, QueryInterfaceStateLoadsSilently)
{
    EXPECT_EQ(manager.QueryInterfaceState(kt::kLoadAppId), 1);
    EXPECT_EQ(manager.QueryInterfaceState(710), 0) << "missing library";
    EXPECT_EQ(manager.QueryInterfaceState(12), 0) << "nothing known";
    manager.SetModuleName(kt::kNoEntryId, "kt_noentry.dll");
    manager.SetModuleName(kt::kFailingId, "kt_failing.dll");
    EXPECT_EQ(manager.QueryInterfaceState(kt::kNoEntryId), 0);
    EXPECT_EQ(manager.QueryInterfaceState(kt::kFailingId), 0);
    EXPECT_EQ(messages.texts(), Texts{});
    EXPECT_EQ(manager.QueryInterfaceState(ixid::kRoot), 0) << "built-in ids belong to the root";
}

TEST_F(MapManager, SharesTheMessagesOfTheMainManager)
{
    EXPECT_EQ(root.GetInterface(710), nullptr);
    EXPECT_EQ(manager.LoadApplication("kt_failing.dll", 0), -1);
    EXPECT_EQ(messages.texts(),
              (Texts{"Loading Application: kt_missing.dll failed! (Module not found)", unableText(710),
                     "Loading Application: kt_failing.dll failed!"}));
}

TEST_F(MapManager, RegisterRevokeAndClear)
{
    EXPECT_EQ(manager.RegisterInterface(2000, &object), 1);
    EXPECT_EQ(manager.RegisterInterface(2000, &object), 0);
    EXPECT_EQ(manager.RevokeInterface(2000, nullptr), 1);
    EXPECT_EQ(manager.QueryInterfaceState(2000), 0);
    EXPECT_EQ(manager.ClearModuleName(kt::kLoadAppId, 0), 1);
    EXPECT_EQ(manager.ModuleName(kt::kLoadAppId), "*Unknown*");
    EXPECT_EQ(manager.QueryInterfaceState(kt::kLoadAppId), 0);
}

TEST_F(MapManager, UnloadModuleCodes)
{
    manager.RegisterInterface(801, &local);
    EXPECT_EQ(manager.UnloadModule(12345), -3) << "no entry";
    EXPECT_EQ(manager.UnloadModule(801), -2) << "no library name";
    EXPECT_EQ(manager.UnloadModule(kt::kLoadAppId), -1) << "known but never loaded";

    IXUnknown* loaded = root.GetInterface(kt::kLoadAppId);
    ASSERT_NE(loaded, nullptr);
    // A second interface of the same library, registered by hand.
    manager.RegisterInterface(800, loaded);
    EXPECT_EQ(manager.UnloadModule(kt::kLoadAppId), 0);
    EXPECT_EQ(cache.Records().Count(), 0);
    EXPECT_EQ(messages.texts(), Texts{});

    // Nothing points into the unloaded library any more; other entries stay.
    EXPECT_EQ(root.GetInterface(800), nullptr);
    EXPECT_EQ(root.GetInterface(801), &local);
    EXPECT_EQ(manager.UnloadModule(kt::kLoadAppId), -1) << "already unloaded";

    // A later request loads the library again.
    messages.clear();
    IXUnknown* again = root.GetInterface(kt::kLoadAppId);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInterface(kt::kLoadAppId), again);
    EXPECT_EQ(cache.Records().Count(), 1);
}

TEST(MapManagerLifetime, DestructorReleasesEveryRegisteredInterface)
{
    CountingObject a;
    {
        kernova::ModuleCache cache;
        CLocalUnk root;
        CInterMan manager(&root, cache);
        manager.RegisterInterface(5000, &a);
        manager.RegisterInterface(-7, &a);
    }
    EXPECT_EQ(a.releases, 2);
}
