// The report "Observations": the lines of its script for the scanner's RINEX 2
// fixture and a comparison laid out by hand, written under a French locale.
#include "sitavo/report/observation_report.h"

#include "platform/input_file.h"

#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace sitavo;

// Writes the report into the sandbox and reads it back as lines without their line ends. EXPECT
// rather than ASSERT lets a failed write still return, so each missing line is then reported on
// its own.
std::vector<std::string> scriptLines(const ObservationReportInputs& inputs)
{
    const std::string path = testSandbox() + kObservationReportFile;
    EXPECT_EQ(writeObservationReport(inputs, path.c_str()), 1);
    std::string text;
    EXPECT_TRUE(platform::readFile(path, text));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whole-line equality only: a line that merely contains the text does not count.
bool has(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

TEST(ObservationReport, FileBlockTablesAndPasses)
{
    sondrel::ObservationScan scan;
    std::string error;
    ASSERT_TRUE(sondrel::scanObservationFile(std::string(SITAVO_SOURCE_DIR) + "/sondrel/tests/data/rinex2_events.obs",
                                             scan, {}, nullptr, &error))
        << error;
    // Quotes and brackets in the marker name must come out backslash-escaped inside the quoted
    // word.
    scan.info.markerName = "TEST [\"north\"]"; // data reaches the script escaped

    observed::Comparison c;
    // Each expected percentage is the second number over the first of its pair: GPS 39 of 40 gives
    // 97.50 %, and Glonass 11 of 12 gives 91.67 %.
    c.systems = {{'G', 40, 39, 30, 30}, {'R', 10, 9, 12, 11}};
    c.all = {' ', 50, 48, 42, 41};
    c.unknown = {{{'J', 2}, 5}};
    // The R27 pass with 101.5 and 20.2 degrees is expected in whole degrees, as "102° - 102°" and
    // "20° - 20°".
    c.missedPasses = {{{'R', 27}, 2, 2, 101.5, 101.5, 20.2, 20.2}};

    ObservationReportInputs inputs;
    inputs.scan = &scan;
    inputs.comparison = &c;
    inputs.station = Ecef{4201575.0, 189864.0, 4779121.0};
    inputs.cutoffDeg = 12.5;
    inputs.obstructionPercent = 7;
    inputs.orbitFiles = {"brdc1550.20n"};
    inputs.legalNotice = "Korvex";

    // The French locale must be installed, or the test fails here. It is reset to C right after
    // writing. The expected "12.5°" keeps a decimal point, so the script must not follow the
    // locale's decimal comma.
    ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr);
    const std::vector<std::string> lines = scriptLines(inputs);
    std::setlocale(LC_ALL, "C");

    // Only presence is checked, not the order or the number of times a line appears.
    for (const std::string& expected : std::vector<std::string>{
             "/title {Sitavo: Observations}",
             "/tabbedsmall \"Format\" \t\"RINEX 2.11\" ",
             "/tabbedsmall \"Récepteur\" \t\"TESTRECEIVER 1.0\" ",
             "/tabbedsmall \"Nom de station\" \t\"TEST \\[\\\"north\\\"\\]\" ",
             "/tabbedsmall \"Première époque\" \t\"2020-06-03 00:00:00 GPS\" ",
             "/tabbedsmall \"Dernière époque\" \t\"2020-06-03 00:02:00 GPS\" ",
             "/tabbedsmall \"Époques\" \t\"5 (intervalle 30 s)\" ",
             "/tabbedsmall \"Enregistrements spéciaux\" \t\"1 événements, 1 sauts de cycle, 1 en-têtes, 0 lignes "
             "ignorées\" ",
             "/tabbedsmall \"Angle de coupure\" \t\"12.5°\" ",
             "/tabbedsmall \"Éditeur d'obstructions\" \t\"7%%\" ",
             "/tabbedsmall \"Orbites\" \t\"brdc1550.20n\" ",
             "/autoset \"GPS\" \"40\" \"39\" \"97.50 %\" \"30\" \"30\" \"100.00 %\"",
             "/autoset \"Glonass\" \"10\" \"9\" \"90.00 %\" \"12\" \"11\" \"91.67 %\"",
             "/autoset \"Tous\" \"50\" \"48\" \"96.00 %\" \"42\" \"41\" \"97.62 %\"",
             "/tabbedsmall \"Inconnus des orbites\" \t\"J02 (5 époques suivies, non comptées)\" ",
             // G01 from the first to the last epoch, its L2 lost with the second header.
             "/autoset \"G01\" \"5\" \"100 %\" \"80 %\" \"\" \"0\" \"00:00:00-00:02:00\"",
             "/autoset \"G02\" \"3\" \"100 %\" \"100 %\" \"\" \"1\" \"00:00:00-00:01:00\"",
             "/autoset \"R27\" \"4\" \"100 %\" \"50 %\" \"\" \"0\" \"00:00:00-00:00:30 00:01:30-00:02:00\"",
             "/autoset \"R27\" \"00:01:00\" \"00:01:00\" \"1\" \"102° - 102°\" \"20° - 20°\"",
             "/end",
         })
        EXPECT_TRUE(has(lines, expected)) << expected;
}

TEST(ObservationReport, AFileAloneAndAFileThatCannotBeWritten)
{
    sondrel::ObservationScan scan;
    ASSERT_TRUE(sondrel::scanObservationFile(std::string(SITAVO_SOURCE_DIR) + "/sondrel/tests/data/rinex3_mixed.rnx",
                                             scan));
    ObservationReportInputs inputs;
    inputs.scan = &scan;
    // The RINEX 3 file is written alone, without a comparison or station inputs.
    const std::vector<std::string> lines = scriptLines(inputs);
    // Without a forecast: the file and its satellites, no comparison.
    EXPECT_TRUE(has(lines, "/autoset \"E11\" \"3\" \"100 %\" \"\" \"100 %\" \"0\" \"00:00:00-00:01:00\""));
    // Without a comparison, no line may mention the forecast column.
    for (const std::string& l : lines) EXPECT_EQ(l.find("Prévu"), std::string::npos) << l;

    // A null path and a null scan each make the writer return 0; the second call has a valid path,
    // so the scan alone decides.
    EXPECT_EQ(writeObservationReport(inputs, nullptr), 0);
    inputs.scan = nullptr;
    EXPECT_EQ(writeObservationReport(inputs, (testSandbox() + "x.mp").c_str()), 0);
}

} // namespace
