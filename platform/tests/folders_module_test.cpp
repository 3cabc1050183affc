#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/module_loader.h"
#include "platform/process.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;

TEST(Folders, FoldersFollowTheEnvironment)
{
    const std::string data = std::getenv("XDG_DATA_HOME");
    std::string user = userDataFolder();
    EXPECT_EQ(user, data + "/Korvex/Sitavo/");
    struct stat st {};
    EXPECT_EQ(::stat(user.c_str(), &st), 0) << "the folder is created";
    EXPECT_EQ(tempFolder(), std::string(std::getenv("TMPDIR")) + "/");
}

TEST(Folders, ProgramFolderCanBeGivenByATest)
{
    std::string own = programFolder();
    EXPECT_EQ(own.back(), '/');
    setProgramFolder(tempFolder() + "prog");
    EXPECT_EQ(programFolder(), tempFolder() + "prog/");
    setProgramFolder("");
    EXPECT_EQ(programFolder(), own);
}

TEST(Folders, MakeDirectoriesReportsAFileInTheWay)
{
    ASSERT_TRUE(writeFileAtomically(tempFolder() + "plain", "x"));
    std::string error;
    EXPECT_FALSE(makeDirectories(tempFolder() + "plain/sub", &error));
    EXPECT_NE(error.find("plain"), std::string::npos);
    EXPECT_TRUE(makeDirectories(tempFolder() + "a/b/c"));
}

TEST(ModuleLoader, MapsDllNamesOntoSharedObjects)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"graphon.dll", "graphon.so"}, {"GRAPHON.DLL", "GRAPHON.so"},
                 {"pontiq.Dll", "pontiq.so"},   {"/opt/x/heraldo.dll", "/opt/x/heraldo.so"},
                 {"libz.so.1", "libz.so.1"},    {"dll", "dll"}};
    for (const Case& c : cases) EXPECT_EQ(nativeModuleName(c.in), c.out) << c.in;
}

TEST(ModuleLoader, MissingAndInvalidModulesGiveCodesAndTexts)
{
    int code = 0;
    std::string text;
    EXPECT_EQ(loadModule("no-such-module.dll", &code, &text), nullptr);
    EXPECT_EQ(code, ENOENT);
    EXPECT_FALSE(text.empty());

    std::string bogus = tempFolder() + "bogus.so";
    ASSERT_TRUE(writeFileAtomically(bogus, "this is not a shared object"));
    EXPECT_EQ(loadModule(bogus, &code, &text), nullptr);
    EXPECT_EQ(code, ENOEXEC);
    EXPECT_NE(text.find("bogus.so"), std::string::npos) << text;
}

TEST(ModuleLoader, LooksInTheProgramFolderFirst)
{
    // A name without a folder that exists in the program folder is loaded from
    // there; here a non-library file proves that the folder was searched.
    setProgramFolder(tempFolder());
    ASSERT_TRUE(writeFileAtomically(tempFolder() + "beside.so", "not a library"));
    int code = 0;
    std::string text;
    EXPECT_EQ(loadModule("beside.dll", &code, &text), nullptr);
    EXPECT_EQ(code, ENOEXEC);
    EXPECT_NE(text.find(tempFolder() + "beside.so"), std::string::npos) << text;
    setProgramFolder("");
}

TEST(MessageBox, RecorderRecordsAndAnswersFromItsScript)
{
    MessageRecorder recorder;
    recorder.answer(Answer::Yes);
    EXPECT_EQ(messageBox("first?", "Sitavo", Buttons::YesNo, Icon::Question), Answer::Yes);
    EXPECT_EQ(messageBox("second?", "Sitavo", Buttons::YesNoCancel), Answer::Cancel);
    ASSERT_EQ(recorder.entries().size(), 2u);
    EXPECT_EQ(recorder.entries()[0].icon, Icon::Question);
    EXPECT_EQ(recorder.texts()[1], "second?");
}

TEST(Process, StartFailureIsReported)
{
    std::string error;
    EXPECT_FALSE(startProcess(tempFolder() + "folium", {"x.mp"}, &error));
    EXPECT_NE(error.find("folium"), std::string::npos);
    EXPECT_TRUE(startProcess("/bin/true", {}, &error)) << error;
}
