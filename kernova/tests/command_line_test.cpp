// The command-line parser: options, values, refusals, positional arguments,
// response files and the help table.
#include "kernova/command_line.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

Strings positional()
{
    Strings out;
    for (int i = 0; i < CL_argc(); ++i) out.push_back(CL_argv(i));
    return out;
}

// Options n and m (integers), s (string), a (3 integers), d (real).
class CommandLine : public testing::Test {
protected:
    void SetUp() override
    {
        CL_Free();
        ASSERT_EQ(CL_Int("n", &n, "count"), 1);
        ASSERT_EQ(CL_Int("m", &m, "other"), 1);
        ASSERT_EQ(CL_String("s", &s, "text"), 1);
        ASSERT_EQ(CL_IntArray("a", a, 3, "three"), 1);
        ASSERT_EQ(CL_Double("d", &d, "ratio"), 1);
    }
    void TearDown() override
    {
        CL_Free();
        std::free(s);
    }

    std::string text() const { return s != nullptr ? s : "(null)"; }

    int n = -99, m = -99;
    char* s = nullptr;
    int a[3] = {-1, -1, -1};
    double d = -99.0;
};

} // namespace

TEST_F(CommandLine, OptionsValuesAndRefusals)
{
    struct Case {
        const char* input;
        int n, m;
        int a2;            // element 2 of a; elements 0 and 1 must stay -1
        const char* s;     // "(null)" when nothing was stored
        bool nSet, sSet, aSet;
        Strings args;
    } cases[] = {
        {"-n=5", 5, -99, -1, "(null)", true, false, false, {}},
        {"-n 0x10", 16, -99, -1, "(null)", true, false, false, {}},
        {"-n 010", 8, -99, -1, "(null)", true, false, false, {}},
        {"-n = -5", -5, -99, -1, "(null)", true, false, false, {}},
        {"-n-", 0, -99, -1, "(null)", true, false, false, {}},
        {"-n+", 1, -99, -1, "(null)", true, false, false, {}},
        {"-n", 1, -99, -1, "(null)", true, false, false, {}},
        {"-n -m", 1, 1, -1, "(null)", true, false, false, {}},
        {"-n\n-m=2", 1, 2, -1, "(null)", true, false, false, {}},
        {"/n=3", 3, -99, -1, "(null)", true, false, false, {}},
        {"-N=4", 4, -99, -1, "(null)", true, false, false, {}},
        {"-n=5x", 5, -99, -1, "(null)", true, false, false, {"x"}},
        {"-n=abc", -99, -99, -1, "(null)", false, false, false, {"n=abc"}},
        {"-n 99999999999", -99, -99, -1, "(null)", false, false, false, {"n", "99999999999"}},
        {"-s=\"say \"\"hi\"\" and \"\"bye\"\"\" -n", 1, -99, -1, "say \"hi\" and \"bye\"", true, true, false, {}},
        {"-s=\"\"", -99, -99, -1, "", false, true, false, {}},
        {"-s rest of the line\n-n", 1, -99, -1, "rest of the line", true, true, false, {}},
        {"-s", -99, -99, -1, "(null)", false, false, false, {"s"}},
        {"-s -n", 1, -99, -1, "(null)", true, false, false, {"s"}},
        {"-s+", -99, -99, -1, "(null)", false, false, false, {"s+"}},
        {"-s=\"open", -99, -99, -1, "(null)", false, false, false, {"s=\"open"}},
        {"-s /home/user/out.mp", -99, -99, -1, "/home/user/out.mp", false, true, false, {}},
        {"-s /n=2", 2, -99, -1, "(null)", true, false, false, {"s"}},
        {"-a[2]=7", -99, -99, 7, "(null)", false, false, true, {}},
        {"-a [ 2 ] 7", -99, -99, 7, "(null)", false, false, true, {}},
        {"-a[0x2]+", -99, -99, 1, "(null)", false, false, true, {}},
        {"-a[3]=7", -99, -99, -1, "(null)", false, false, false, {"a[3]=7"}},
        {"-a[-1]=7", -99, -99, -1, "(null)", false, false, false, {"a[-1]=7"}},
        {"-a[1=7", -99, -99, -1, "(null)", false, false, false, {"a[1=7"}},
        {"-x", -99, -99, -1, "(null)", false, false, false, {"x"}},
        {"-x=1 file", -99, -99, -1, "(null)", false, false, false, {"x=1", "file"}},
        {"/x", -99, -99, -1, "(null)", false, false, false, {"/x"}},
        {"/usr/share/my-file.alm", -99, -99, -1, "(null)", false, false, false, {"/usr/share/my-file.alm"}},
        {"-n /tmp/a.alm", 1, -99, -1, "(null)", true, false, false, {"/tmp/a.alm"}},
        {"one  two\tthree\nfour", -99, -99, -1, "(null)", false, false, false, {"one", "two", "three", "four"}},
        {"?x -", -99, -99, -1, "(null)", false, false, false, {"?x", "-"}},
    };
    for (const Case& c : cases) {
        SetUp();
        CL_Param(c.input);
        EXPECT_EQ(n, c.n) << c.input;
        EXPECT_EQ(m, c.m) << c.input;
        EXPECT_EQ(a[0], -1) << c.input;
        EXPECT_EQ(a[1], -1) << c.input;
        EXPECT_EQ(a[2], c.a2) << c.input;
        EXPECT_EQ(text(), c.s) << c.input;
        EXPECT_EQ(CL_assigned("n"), c.nSet ? 1 : 0) << c.input;
        EXPECT_EQ(CL_assigned("S"), c.sSet ? 1 : 0) << c.input;
        EXPECT_EQ(CL_assigned("a"), c.aSet ? 1 : 0) << c.input;
        EXPECT_EQ(positional(), c.args) << c.input;
        TearDown();
        s = nullptr;
        n = m = -99;
        a[0] = a[1] = a[2] = -1;
    }
}

TEST_F(CommandLine, RealsIgnoreTheDecimalMarkOfTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string restore = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) GTEST_SKIP() << "fr_FR.UTF-8 locale not installed";
    CL_Param("-d=2.5");
    std::setlocale(LC_NUMERIC, restore.c_str());
    EXPECT_DOUBLE_EQ(d, 2.5);
    CL_Param("-d 1e3 -d=x");
    EXPECT_DOUBLE_EQ(d, 1000.0) << "a value that is no number is refused";
    EXPECT_EQ(positional(), Strings{"d=x"});
}

TEST_F(CommandLine, StringStorageIsReplacedNotLeaked)
{
    CL_Param("-s=first");
    char* first = s;
    CL_Param("-s=second");
    EXPECT_STREQ(s, "second");
    EXPECT_NE(s, first);
}

TEST_F(CommandLine, ArgumentVectorsParseEachStringSeparately)
{
    const char* argv[] = {"-n", "5", "-s", "-s=two words", "-a[1]=4"};
    CL_ArgvArgc(5, const_cast<char**>(argv));
    EXPECT_EQ(n, 1) << "\"-n\" ends its own string";
    EXPECT_EQ(text(), "two words");
    EXPECT_EQ(a[1], 4);
    EXPECT_EQ(positional(), (Strings{"5", "s"}));
    EXPECT_EQ(CL_argv(CL_argc()), nullptr);
    EXPECT_EQ(CL_argv(-1), nullptr);
}

TEST_F(CommandLine, ResponseFiles)
{
    const std::string folder = platform::tempFolder();
    const std::string file = folder + "options.rsp";
    const std::string longWord(300, 'w');
    ASSERT_TRUE(platform::writeFileAtomically(
        file, "-n=5 first\r\n-s=\"a b\"\n\n" + longWord + "\n@" + file + "\n@" + folder + "none.rsp\nlast"));
    CL_Param(("before @" + file + " after").c_str());
    EXPECT_EQ(n, 5);
    EXPECT_EQ(text(), "a b");
    // A file naming itself is not read again; a file that cannot be opened is an argument.
    EXPECT_EQ(positional(), (Strings{"before", "first", longWord, file, folder + "none.rsp", "last", "after"}));

    EXPECT_EQ(CL_File((folder + "none.rsp").c_str()), 0);
    EXPECT_EQ(CL_File(file.c_str()), 1);
}

TEST_F(CommandLine, ParamSpaceTakesOneWordAtATime)
{
    const char* rest = CL_Param_Space("  -n=3 -s=\"x y\"  tail");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(CL_assigned("s"), 0);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "-s=\"x y\"  tail");
    rest = CL_Param_Space(rest);
    EXPECT_EQ(text(), "x y");
    EXPECT_STREQ(rest, "tail");
    EXPECT_STREQ(CL_Param_Space(rest), "");
    EXPECT_EQ(positional(), Strings{"tail"});
    EXPECT_EQ(CL_Param_Space(nullptr), nullptr);
}

TEST(CommandLineDeclarations, InvalidOnesAreIgnoredAndNamesReplaced)
{
    CL_Free();
    int x = 0, y = 0;
    EXPECT_EQ(CL_Int(nullptr, &x, "x"), 0);
    EXPECT_EQ(CL_Int("", &x, "x"), 0);
    EXPECT_EQ(CL_Int("x", nullptr, "x"), 0);
    EXPECT_EQ(CL_IntArray("x", &x, 0, "x"), 0);
    EXPECT_EQ(CL_IntArray("x", &x, -2, "x"), 0);
    EXPECT_EQ(CL_Int("x", &x, "first"), 1);
    EXPECT_EQ(CL_Int("X", &y, "second"), 1) << "the same name ignoring case";
    CL_Param("-x=9");
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(CL_assigned("nothing"), 0);
    EXPECT_EQ(CL_Free(), 1);
    EXPECT_EQ(CL_argc(), 0);
    EXPECT_EQ(CL_assigned("x"), 0);
}

TEST(CommandLineHelp, TableOfTheDeclaredOptions)
{
    CL_Free();
    testing::internal::CaptureStdout();
    CL_Param("-?");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No Options avaible\n");

    int n = 0;
    double d = 0;
    char* t[2] = {nullptr, nullptr};
    CL_Int("n", &n, "count");
    CL_StringArray("t", t, 2, nullptr);
    CL_Double("D", &d, "ratio");
    CL_Int("a_very_long_option_name_beyond", &n, "x");
    const std::string table = " Option               Type      Description\n"
                              "-?                              Get this Help\n"
                              "-a_very_long_option_n INT       x\n"
                              "-D                    REAL      ratio\n"
                              "-n                    INT       count\n"
                              "-t                    STR [  2] For internal use only\n";
    for (const char* ask : {"-?", "/?", "-help", "/HILFE", "?"}) {
        testing::internal::CaptureStdout();
        CL_Param(ask);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), table) << ask;
    }
    EXPECT_EQ(CL_argc(), 0) << "help requests are no arguments";
    testing::internal::CaptureStdout();
    CL_Param("-helpme");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(CL_argc(), 1);
    EXPECT_EQ(CL_Free(), 4);
}
