// The interpreter host as its users reach it: DllGenTIM and LoadApp of the
// built quillon plug-in, the INTERPRETER operations, the console channels,
// the conversions and the named macros.
#include "interfaces/interpreter.h"
#include "kernova/gps_time.h"
#include "kernova/inter_man.h"
#include "kernova/module_cache.h"
#include "kernova/module_functions.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/module_loader.h"

#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> gOut;
std::vector<std::pair<int, std::string>> gErr;
void recordOutput(const char* text) { gOut.emplace_back(text); }
void recordError(int code, const char* text) { gErr.emplace_back(code, text); }

class QuillonTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        platform::setProgramFolder(SITAVO_BIN_DIR);
        std::string why;
        module_ = platform::loadModule("quillon.dll", nullptr, &why);
        ASSERT_NE(module_, nullptr) << why;
        genTim_ = reinterpret_cast<DllGenTIMFunction>(platform::moduleSymbol(module_, "DllGenTIM"));
        ASSERT_NE(genTim_, nullptr);
    }

    void SetUp() override
    {
        gOut.clear();
        gErr.clear();
    }
    void TearDown() override
    {
        for (INTERPRETER* t : made_) t->release();
    }

    /// A new interpreter with the recording callbacks; `programPath` null makes
    /// one without program path.
    INTERPRETER* make(const char* programPath)
    {
        INTERPRETER* tim = nullptr;
        const char* argv[] = {programPath, nullptr};
        EXPECT_EQ(genTim_(&tim, programPath != nullptr ? 1 : 0, argv, &recordOutput, &recordError), 1);
        if (tim != nullptr) made_.push_back(tim);
        return tim;
    }

    static platform::ModuleHandle module_;
    static DllGenTIMFunction genTim_;
    std::vector<INTERPRETER*> made_;
};
platform::ModuleHandle QuillonTest::module_ = nullptr;
DllGenTIMFunction QuillonTest::genTim_ = nullptr;

TEST_F(QuillonTest, ProgramPathGivesTheFolderVariables)
{
    INTERPRETER* tim = make("/opt/sitavo/lib/folium");
    ASSERT_NE(tim, nullptr);
    EXPECT_STREQ(tim->getVarText("EXEDIR"), "/opt/sitavo/lib/");
    EXPECT_EQ(tim->eval("expr {abs($PI - acos(-1)) < 1e-15 && $WGSA == 6378137.0 && $WGSB == 6356752.3142}"), 0);
    EXPECT_STREQ(tim->getResult(), "1");
    // The standard initialisation ran: procedures of Tcl's script library exist.
    EXPECT_EQ(tim->eval("info procs unknown"), 0);
    EXPECT_STREQ(tim->getResult(), "unknown");

    INTERPRETER* bare = make(nullptr);
    ASSERT_NE(bare, nullptr);
    for (const char* name : {"EXEDIR", "PI", "WGSA", "WGSB"}) {
        EXPECT_EQ(bare->eval((std::string("info exists ") + name).c_str()), 0);
        EXPECT_STREQ(bare->getResult(), "0") << name;
    }
    EXPECT_EQ(bare->eval("encoding system"), 0);
    EXPECT_STREQ(bare->getResult(), "utf-8");
}

TEST_F(QuillonTest, ProgramFolderWithSpecialCharactersIsTakenLiterally)
{
    INTERPRETER* tim = make("/tmp/a [b] $c \"d\" \\e/prog");
    ASSERT_NE(tim, nullptr);
    EXPECT_STREQ(tim->getVarText("EXEDIR"), "/tmp/a [b] $c \"d\" \\e/");
}

TEST_F(QuillonTest, TclLibraryIsTakenFromTheProgramFolderOnlyWhenShipped)
{
    const char* previous = std::getenv("TCL_LIBRARY");
    std::string saved = previous != nullptr ? previous : "";
    ::unsetenv("TCL_LIBRARY");

    std::string without = testSandbox() + "no-tcl/";
    platform::makeDirectories(without);
    ASSERT_NE(make((without + "prog").c_str()), nullptr);
    EXPECT_EQ(std::getenv("TCL_LIBRARY"), nullptr);

    // A program folder that ships Tcl's script library (here: a link to the system's).
    INTERPRETER* probe = make(nullptr);
    ASSERT_NE(probe, nullptr);
    ASSERT_EQ(probe->eval("info library"), 0);
    std::string systemLibrary = probe->getResult();
    std::string with = testSandbox() + "with-tcl/";
    platform::makeDirectories(with + "tcl");
    ASSERT_EQ(::symlink(systemLibrary.c_str(), (with + "tcl/tcl8.6").c_str()), 0);
    INTERPRETER* tim = make((with + "prog").c_str());
    ASSERT_NE(tim, nullptr);
    ASSERT_NE(std::getenv("TCL_LIBRARY"), nullptr);
    EXPECT_EQ(std::string(std::getenv("TCL_LIBRARY")), with + "tcl/tcl8.6");
    EXPECT_EQ(tim->eval("info library"), 0);
    EXPECT_EQ(std::string(tim->getResult()), with + "tcl/tcl8.6");
    EXPECT_TRUE(gErr.empty());

    if (saved.empty())
        ::unsetenv("TCL_LIBRARY");
    else
        ::setenv("TCL_LIBRARY", saved.c_str(), 1);
}

TEST_F(QuillonTest, ResultsAndVariables)
{
    INTERPRETER* tim = make(nullptr);
    ASSERT_NE(tim, nullptr);
    tim->resetResult();
    EXPECT_STREQ(tim->getResultText(), "Unknown");
    EXPECT_STREQ(tim->getResult(), "");

    tim->setResultDouble(1.5);
    EXPECT_STREQ(tim->getResult(), "1.500000000000000");
    tim->setResultLong(-70000L);
    EXPECT_STREQ(tim->getResult(), "-70000");
    tim->setResultBool(7);
    EXPECT_STREQ(tim->getResult(), "1");
    tim->setResultText("Élévation");
    EXPECT_STREQ(tim->getResultText(), "Élévation");

    // getResult is cut to 1024 bytes, getResultText keeps 64 KB.
    std::string big(3000, 'x');
    tim->setResultRaw(big.c_str());
    EXPECT_EQ(std::string(tim->getResult()).size(), 1024u);
    EXPECT_EQ(std::string(tim->getResultText()), big);

    EXPECT_EQ(tim->setVarDouble("d", 0.25), 1);
    EXPECT_STREQ(tim->getVarText("d"), "0.250000000000000");
    EXPECT_EQ(tim->setVar("s", "a b"), 1);
    EXPECT_EQ(tim->eval("string length $s"), 0);
    EXPECT_STREQ(tim->getResult(), "3");
    EXPECT_STREQ(tim->getVarText("never-set"), "");
    EXPECT_EQ(tim->eval("set x [expr {1 +}]"), 1);
    EXPECT_NE(std::string(tim->getResultText()).find("missing operand"), std::string::npos);
}

TEST_F(QuillonTest, LinkVarLinksOnlyTheThreeTypes)
{
    INTERPRETER* tim = make(nullptr);
    ASSERT_NE(tim, nullptr);
    int n = 5;
    double d = 0.5;
    EXPECT_EQ(tim->linkVar("n2", &n, 2), 0);
    EXPECT_EQ(tim->eval("info exists n2"), 0);
    EXPECT_STREQ(tim->getResult(), "0");

    EXPECT_EQ(tim->linkVar("n", &n, kTimLinkInt), 1);
    EXPECT_EQ(tim->linkVar("d", &d, kTimLinkDouble), 1);
    EXPECT_EQ(tim->eval("set n 42; set d [expr {$d * 4}]"), 0);
    EXPECT_EQ(n, 42);
    EXPECT_DOUBLE_EQ(d, 2.0);
    n = 7;
    EXPECT_STREQ(tim->getVarText("n"), "7");
}

TEST_F(QuillonTest, SourceFileTakesPathsWithBackslashesAndBrackets)
{
    INTERPRETER* tim = make(nullptr);
    ASSERT_NE(tim, nullptr);
    std::string folder = testSandbox() + "odd \\ [name] $x/";
    ASSERT_TRUE(platform::makeDirectories(folder));
    std::string path = folder + "back\\slash.tcl";
    std::ofstream(path) << "set sourced {from file}\n";
    EXPECT_EQ(tim->sourceFile(path.c_str()), 0) << tim->getResultText();
    EXPECT_STREQ(tim->getVarText("sourced"), "from file");

    EXPECT_EQ(tim->sourceFile(nullptr), 0);
    EXPECT_EQ(tim->sourceFile((folder + "missing.tcl").c_str()), 1);
    EXPECT_NE(std::string(tim->getResultText()).find("couldn't read file"), std::string::npos);

    // What is no regular file is refused at once, never waited on or read forever.
    const std::string fifo = folder + "pipe.tcl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& bad : {fifo, std::string("/dev/zero")}) {
        EXPECT_EQ(tim->sourceFile(bad.c_str()), 1) << bad;
        EXPECT_NE(std::string(tim->getResultText()).find(bad + ": a "), std::string::npos) << tim->getResultText();
    }
}

TEST_F(QuillonTest, ConsoleChannelsReachTheCallbacks)
{
    INTERPRETER* tim = make(nullptr);
    ASSERT_NE(tim, nullptr);
    ASSERT_EQ(tim->eval("puts abc; puts -nonewline xyz; puts {}; puts stderr oops; puts conout direct"), 0)
        << tim->getResultText();
    EXPECT_EQ(gOut, (std::vector<std::string>{"abc", "xyz", "direct"}));
    ASSERT_EQ(gErr.size(), 1u);
    EXPECT_EQ(gErr[0], (std::pair<int, std::string>{0, "oops"}));

    gOut.clear();
    ASSERT_EQ(tim->eval("puts [string repeat a 5000]"), 0);
    ASSERT_EQ(gOut.size(), 1u);
    EXPECT_EQ(gOut[0], std::string(4094, 'a'));

    // Reading does nothing: the channel is always at its end.
    EXPECT_EQ(tim->eval("gets conout"), 0);
    EXPECT_STREQ(tim->getResult(), "");
}

TEST_F(QuillonTest, ConversionsReportWhetherTheTextFitted)
{
    INTERPRETER* tim = make(nullptr);
    ASSERT_NE(tim, nullptr);
    char buffer[16];
    EXPECT_EQ(tim->toExternal("Élévation", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "Élévation");
    EXPECT_EQ(tim->toUtf("Jusqu'à", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "Jusqu'à");
    // Too small: cut, flagged, and never in the middle of a character.
    EXPECT_EQ(tim->toExternal("ÉÉÉ", buffer, 4), 0);
    EXPECT_STREQ(buffer, "É");
    EXPECT_EQ(tim->toUtf("abcdef", buffer, 4), 0);
    EXPECT_STREQ(buffer, "abc");
}

struct CommandLog {
    std::vector<std::string> args;
    INTERPRETER* seen = nullptr;
};

int recordCommand(TimCommandContext* context, int argc, const char* argv[])
{
    auto* log = static_cast<CommandLog*>(context->data);
    log->seen = context->interpreter;
    log->args.assign(argv, argv + argc);
    if (argc < 2) return context->interpreter->reportError(kTimWrongArgumentCount,
                                                           "[%s] wrong number of parameters, required: %d",
                                                           argv[0], 1);
    context->interpreter->setResultText(argv[1]);
    return 0;
}

TEST_F(QuillonTest, CommandsReceiveTheirContextAndReportErrors)
{
    INTERPRETER* tim = make(nullptr);
    ASSERT_NE(tim, nullptr);
    CommandLog log;
    TimCommandContext context{&log, nullptr};
    ASSERT_EQ(tim->createCommand("/echo", &recordCommand, &context), 0);
    EXPECT_EQ(context.interpreter, tim);

    EXPECT_EQ(tim->eval("/echo {two words} x"), 0);
    EXPECT_EQ(log.args, (std::vector<std::string>{"/echo", "two words", "x"}));
    EXPECT_EQ(log.seen, tim);
    EXPECT_STREQ(tim->getResult(), "two words");

    EXPECT_EQ(tim->eval("/echo"), 1);
    EXPECT_STREQ(tim->getResultText(), "[/echo] wrong number of parameters, required: 1");
    ASSERT_EQ(gErr.size(), 1u);
    EXPECT_EQ(gErr[0].first, kTimWrongArgumentCount);

    EXPECT_EQ(tim->deleteCommand("/echo"), 0);
    EXPECT_EQ(tim->deleteCommand("/echo"), -1);
    EXPECT_EQ(tim->eval("/echo x"), 1);
}

TEST_F(QuillonTest, TkWindowsAreRefusedWithoutADisplay)
{
    INTERPRETER* tim = make(nullptr);
    ASSERT_NE(tim, nullptr);
    unsigned long id = 99;
    void* window = &id;
    EXPECT_EQ(tim->createTkChild(".child", nullptr, &id, &window, 0), 1);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(window, nullptr);
    EXPECT_STREQ(tim->getResultText(), "Cannot create TK child window");
}

TEST_F(QuillonTest, PluginRegistersTheFactoryAndRunsNamedMacros)
{
    kernova::ModuleCache cache;
    CLocalUnk root;
    CInterMan manager(&root, cache);
    root.SetManager(&manager);
    auto loadApp = reinterpret_cast<LoadAppFunction>(platform::moduleSymbol(module_, "LoadApp"));
    ASSERT_NE(loadApp, nullptr);
    EXPECT_EQ(loadApp(nullptr, 0), -1);
    CLocalUnk noManager;
    EXPECT_EQ(loadApp(&noManager, 0), -1);
    ASSERT_EQ(loadApp(&root, 0), 0);

    auto* factory = static_cast<Quillon*>(manager.GetInterface(Quillon::kInterfaceId));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetInterface(Quillon::kInterfaceId), factory);
    EXPECT_EQ(factory->GetInterface(120), nullptr);
    EXPECT_EQ(factory->Release(), 1);
    EXPECT_EQ(factory->createEditor(nullptr), nullptr);

    IXTIM* access = factory->tim();
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->GetInterface(IXTIM::kInterfaceId), access);
    EXPECT_EQ(access->Release(), 0);
    INTERPRETER* held = access->interpreter();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(access->interpreter(), held);
    EXPECT_EQ(std::string(held->getVarText("EXEDIR")), platform::programFolder());

    EXPECT_EQ(factory->runMacro("count"), -1);
    factory->addMacro("count", "lappend trace a");
    factory->addMacro("other", "lappend trace x");
    factory->addMacro("count", "lappend trace b");
    EXPECT_EQ(factory->runMacro("count"), 0);
    EXPECT_STREQ(held->getVarText("trace"), "a b");
    factory->addMacro("count", "error broken");
    factory->addMacro("count", "lappend trace never");
    EXPECT_EQ(factory->runMacro("count"), 1);
    EXPECT_STREQ(held->getVarText("trace"), "a b a b");
    EXPECT_EQ(factory->removeMacros("count"), 4);
    EXPECT_EQ(factory->runMacro("count"), -1);
    factory->removeMacros("other");
}

// The plug-in carries no copies: its handle resolves the foundation's own
// module functions and time type.
void expectReachableThroughPlugin(platform::ModuleHandle module, void* address)
{
    Dl_info info{};
    ASSERT_NE(::dladdr(address, &info), 0);
    ASSERT_NE(info.dli_sname, nullptr);
    EXPECT_EQ(platform::moduleSymbol(module, info.dli_sname), address) << info.dli_sname;
}

TEST_F(QuillonTest, FoundationExportsAreReachableThroughThePlugin)
{
    expectReachableThroughPlugin(
        module_, reinterpret_cast<void*>(static_cast<int (*)(const char*, platform::ModuleHandle*)>(&DllGetModule)));
    expectReachableThroughPlugin(
        module_, reinterpret_cast<void*>(static_cast<void* (*)(platform::ModuleHandle, const char*)>(&DllGetFunction)));
    void (Gps_Time::*norm)() = &Gps_Time::Norm;
    void* normAddress = nullptr;
    std::memcpy(&normAddress, &norm, sizeof normAddress); // a non-virtual member: the function's address
    expectReachableThroughPlugin(module_, normAddress);
}

TEST_F(QuillonTest, FileProviderIsExportedForItsUsers)
{
    // The virtual table and the destructor come with the plug-in, so that a
    // user's derived class links against it.
    for (const char* symbol : {"_ZTV12FileProvider", "_ZN12FileProviderD2Ev", "_ZTI12FileProvider"})
        EXPECT_NE(platform::moduleSymbol(module_, symbol), nullptr) << symbol;
}

} // namespace
