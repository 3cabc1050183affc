// The plug-in as a report script reaches it: the report viewer's host side
// loads sondrel.dll into the interpreter of the active report, and the script
// calls "scanobs".
#include "folium/report_host.h"
#include "interfaces/sondrel.h"
#include "platform/folders.h"
#include "platform/module_loader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Directory of the test observation files, fixed at build time; data files are always loaded by
// absolute path through it, unlike the sandbox-relative names the tests write or expect to be
// missing.
const std::string kData = SITAVO_TEST_DATA;

// Working directory of the tests with a trailing slash, taken from SITAVO_TEST_SANDBOX or "/tmp"
// when unset, so a file name can be appended directly, e.g. "/tmp/" + "bad.kst" gives
// "/tmp/bad.kst".
std::string sandbox()
{
    const char* s = std::getenv("SITAVO_TEST_SANDBOX");
    return std::string(s != nullptr ? s : "/tmp") + "/";
}

// Errors passed to the interpreter's error callback, as code and text; SetUp and some loops clear
// it so its size counts only the errors of the script just run.
std::vector<std::pair<int, std::string>> gErrors;
void recordError(int code, const char* text)
{
    gErrors.emplace_back(code, text);
}
// Output callback handed to the interpreter generator; everything written to it is dropped.
void ignoreOutput(const char*) {}

// One interpreter and one host are shared by every test of the suite through static fields, so a
// loaded observation file stays loaded from one test to the next unless a test loads again.
class ScanObsTest : public testing::Test {
protected:
    // The order is required: the program folder is set before modules are loaded, DllGenTIM must
    // return 1 and fill interp_, and the host must make interp_ active before LoadApplication so
    // that sondrel.dll is loaded into this interpreter.
    static void SetUpTestSuite()
    {
        platform::setProgramFolder(SITAVO_BIN_DIR);
        std::string why;
        void* quillon = platform::loadModule("quillon.dll", nullptr, &why);
        ASSERT_NE(quillon, nullptr) << why;
        auto generate = reinterpret_cast<DllGenTIMFunction>(platform::moduleSymbol(quillon, "DllGenTIM"));
        ASSERT_NE(generate, nullptr);
        ASSERT_EQ(generate(&interp_, 0, nullptr, &ignoreOutput, &recordError), 1);
        // Each host message line is kept as its kind and text; the middle argument is ignored.
        host_ = new folium::ReportHost([](int kind, int, const std::string& text) { lines_.emplace_back(kind, text); });
        host_->setActiveInterpreter(interp_);
        ASSERT_EQ(host_->manager().LoadApplication("sondrel.dll", 0), 0);
    }

    void SetUp() override
    {
        lines_.clear();
        gErrors.clear();
        // Changing into the sandbox makes relative names such as "missing.obs" and "bad.kst"
        // resolve there.
        ASSERT_EQ(::chdir(sandbox().c_str()), 0);
    }

    /// The completion code and the result of a script.
    std::pair<int, std::string> run(const std::string& script)
    {
        const int code = interp_->eval(script.c_str());
        // A result text of "Unknown" is mapped to "", so a query with nothing to list compares
        // equal to an empty string.
        return {code, interp_->getResultText() == std::string("Unknown") ? "" : interp_->getResultText()};
    }
    // Runs a script that must complete with code 0, printing the script and its result when it
    // does not, and returns the result text.
    std::string ok(const std::string& script)
    {
        auto [code, result] = run(script);
        EXPECT_EQ(code, 0) << script << ": " << result;
        return result;
    }

    static INTERPRETER* interp_;
    static folium::ReportHost* host_;
    static std::vector<std::pair<int, std::string>> lines_;
};

INTERPRETER* ScanObsTest::interp_ = nullptr;
folium::ReportHost* ScanObsTest::host_ = nullptr;
std::vector<std::pair<int, std::string>> ScanObsTest::lines_;

// t0 = 2020-06-03 00:00:00 GPS time, seconds since 1980-01-06.
constexpr double kT0 = 1275177600.0;

TEST_F(ScanObsTest, ArgumentAndStateErrors)
{
    // The shared interpreter may still hold a file from another test; a failed load leaves nothing
    // loaded, so the "No Obs-File loaded!" cases below hold whatever ran before.
    ok("catch {scanobs load " + sandbox() + "missing.obs}"); // nothing loaded
    struct Case {
        const char* script;
        const char* result;
        bool countError; ///< reported through the error operation with code 2002
    };
    const Case cases[] = {
        {"scanobs", "[scanobs] wrong number of parameters, required: 2", true},
        {"scanobs load", "[scanobs] wrong number of parameters, required: 2", true},
        {"scanobs get", "[scanobs] wrong number of parameters, required: 2", true},
        {"scanobs get sat", "[scanobs] wrong number of parameters, required: 3", true},
        {"scanobs get llistr", "[scanobs] wrong number of parameters, required: 3", true},
        {"scanobs fetch start", "Wrong command <fetch>!", false},
        {"scanobs get middle", "Wrong parameter <middle>!", false},
        {"scanobs get start", "No Obs-File loaded!", false},
        {"scanobs get sat 3", "No Obs-File loaded!", false},
    };
    // Every case must fail with code 1; only the wrong-count cases also pass through the error
    // callback, the others just set the result text.
    for (const Case& c : cases) {
        gErrors.clear();
        auto [code, result] = run(c.script);
        EXPECT_EQ(code, 1) << c.script;
        EXPECT_EQ(result, c.result) << c.script;
        if (c.countError) {
            ASSERT_EQ(gErrors.size(), 1u) << c.script;
            EXPECT_EQ(gErrors[0].first, 2002);
        }
    }
}

TEST_F(ScanObsTest, ListsOfTheSlots)
{
    ok("scanobs load " + kData + "/rinex2_events.obs");
    // Formats kT0 plus an offset in seconds with three decimals, e.g. at(30) gives
    // "1275177630.000".
    auto at = [](double offset) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", kT0 + offset);
        return std::string(text);
    };
    struct Case {
        std::string query;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"start", at(0)},
        {"end", at(120)},
        // G01 (slot 0) tracked from the first to the last epoch.
        {"sat 0", "1"},
        {"satstr 0", at(0) + "," + at(120)},
        {"l1str 0", at(0) + "," + at(120)},
        {"l2str 0", at(0) + "," + at(120)},
        {"llistr 0", ""},
        // G02 (slot 1): lost after the third epoch, a loss of lock at the second.
        {"satstr 1", at(0) + "," + at(90)},
        {"llistr 1", at(30)},
        // R27 (slot 63, the last): two intervals, the open one closed by the last epoch.
        {"sat 63", "2"},
        {"satstr 63", at(0) + "," + at(60) + "," + at(90) + "," + at(120)},
        {"l2str 63", at(0) + "," + at(30) + "," + at(90) + "," + at(120)},
        // A slot never tracked.
        {"sat 10", "0"},
        {"satstr 10", ""},
        {"l1str 10", ""},
        {"l2str 10", ""},
        {"llistr 10", ""},
    };
    // The answers carry a decimal point whatever the locale.
    ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr);
    for (const Case& c : cases) EXPECT_EQ(ok("scanobs get " + c.query), c.result) << c.query;
    // The C locale is restored so the following checks and later tests do not run under the French
    // locale.
    std::setlocale(LC_ALL, "C");
    // Out-of-range (64, -1), trailing junk and empty slot numbers all fail the same way; the
    // braces let the empty string reach the command as an argument.
    for (const char* wrong : {"64", "-1", "1x", ""}) {
        auto [code, result] = run(std::string("scanobs get sat {") + wrong + "}");
        EXPECT_EQ(code, 1) << wrong;
        EXPECT_EQ(result, "Wrong Sat No.: $d") << wrong;
    }
    // The second header inside the data reaches the host's message output.
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].first, IXMsg::kWarning);
    EXPECT_EQ(lines_[0].second, "8374 Kestrava RinexDecoder:: New header found in RINEX file");
}

TEST_F(ScanObsTest, AFailedLoadLeavesNothingLoaded)
{
    // A good file is loaded first, so the check after the failed load shows that a failure unloads
    // the previous file rather than keeping it.
    ok("scanobs load " + kData + "/rinex2_events.obs");
    auto [code, result] = run("scanobs load missing.obs");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(result, "Cannot open <" + sandbox() + "missing.obs>!");
    EXPECT_EQ(run("scanobs get start").second, "No Obs-File loaded!");

    // A native file whose header fails validation: each failure on the output.
    std::ofstream(sandbox() + "bad.kst") << std::string(432, 'x');
    ok("scanobs load " + kData + "/rinex2_events.obs");
    // Cleared so only the messages of the failed native load are counted.
    lines_.clear();
    std::tie(code, result) = run("scanobs load bad.kst");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(result, "Kestrava File \"" + sandbox() + "bad.kst\" bad header: invalid header");
    // The file is 432 'x' bytes, so several header fields fail and each is reported; the
    // identifier check comes first.
    ASSERT_GE(lines_.size(), 5u);
    EXPECT_EQ(lines_[0].second, "id_code\"xxxxxxxx\" != \"kestrava\"");
    EXPECT_EQ(run("scanobs get end").second, "No Obs-File loaded!");
}

TEST_F(ScanObsTest, TheFactoryServesTheSameScanner)
{
    // The factory comes from the same manager that loaded sondrel.dll: load gives -1 on failure
    // and 0 on success, and slotList gives the number of times written or -1 for a slot outside
    // 0..63.
    auto* factory = static_cast<IXScanObsFactory*>(host_->manager().GetInterface(IXScanObsFactory::kInterfaceId));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->load((sandbox() + "missing.obs").c_str()), -1);
    EXPECT_EQ(factory->isLoaded(), 0);
    EXPECT_EQ(factory->load((kData + "/rinex2_events.obs").c_str()), 0);
    double first = 0, last = 0;
    ASSERT_EQ(factory->epochRange(&first, &last), 0);
    EXPECT_EQ(first, kT0);
    EXPECT_EQ(last, kT0 + 120);
    double times[8];
    // Slot 63 has two tracking intervals, hence four boundaries; the fourth is the last epoch,
    // which closes the open interval.
    ASSERT_EQ(factory->slotList(63, IXScanObsFactory::kTracking, times, 8), 4);
    EXPECT_EQ(times[3], kT0 + 120);
    EXPECT_EQ(factory->slotList(64, IXScanObsFactory::kTracking, times, 8), -1);
    // The command sees what the factory loaded.
    EXPECT_EQ(ok("scanobs get sat 63"), "2");
}

} // namespace
