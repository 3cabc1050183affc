// sitavo-cli import run as a program: the summary of every real YUMA file, a
// saved native file that imports back with the same counts, and the failure
// messages with exit status 1.
#include "cli_runner.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <unistd.h>

namespace {

using clitest::CliRun;
using clitest::readText;
using clitest::runCli;
using clitest::runProgram;

/// The "imported" and "total" counts of a summary, as "gps glo gal com waas".
std::vector<std::string> counts(const std::string& summary)
{
    // QZSS and NavIC are named only when there are some
    static const std::regex line(
        R"(\t(\d+)  GPS,  (\d+) Glonass,  (\d+) Galileo, (\d+) Compass, (\d+) WAAS(, (\d+) QZSS, (\d+) NavIC)?\.)");
    std::vector<std::string> found;
    for (std::sregex_iterator it(summary.begin(), summary.end(), line), end; it != end; ++it) {
        std::string c = (*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str() + " " + (*it)[4].str() + " " +
                        (*it)[5].str();
        if ((*it)[6].matched) c += " " + (*it)[7].str() + " " + (*it)[8].str();
        found.push_back(c);
    }
    return found;
}

std::string shared(const std::string& relative)
{
    return std::string(SITAVO_SHARED_DATA) + "/" + relative;
}

} // namespace

TEST(CliImport, EveryRealYumaFileAndItsSavedCopy)
{
    if (!std::filesystem::is_directory(SITAVO_SHARED_DATA))
        GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shared("yuma"))) {
        const std::string path = entry.path().string();
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string saved = platform::tempFolder() + "saved.alm";
        std::filesystem::remove(saved);
        CliRun run = runCli({"import", path, "--save", saved, "--start", "2026-12-12T00:00"});
        if (name.find("MALFORMED") != std::string::npos) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(name + "\n\nMauvais format de fichier. Echec de l'importation de fichier."),
                      std::string::npos)
                << run.err;
            EXPECT_FALSE(std::filesystem::exists(saved));
            continue;
        }
        ++files;
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind(name + " Importé !\n\nSatellites importés :\t", 0), 0u) << run.out;
        const std::vector<std::string> first = counts(run.out);
        ASSERT_EQ(first.size(), 2u) << run.out;
        const bool qzss = name.find("qzss") != std::string::npos;
        if (qzss) {
            EXPECT_EQ(first[0], "0 0 0 0 0 4 0"); // J01, J02, J03 and J07
        } else {
            EXPECT_EQ(first[0].rfind("3", 0), 0u) << first[0]; // 30 or 31 GPS satellites
        }

        CliRun back = runCli({"import", saved});
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(counts(back.out), first) << back.out;
        EXPECT_EQ(back.out.rfind("saved.alm Importé !", 0), 0u);
    }
    EXPECT_GE(files, 10);
}

TEST(CliImport, RinexNavigationFilesCountEverySystem)
{
    if (!std::filesystem::is_directory(SITAVO_SHARED_DATA))
        GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    CliRun run = runCli({"import", shared("rinex-nav/AMEL00NLD_R_20210010000_01D_MN.rnx"),
                         shared("rinex-nav/orekit_Example_QZSS_Rinex304.n"), shared("rinex-nav/brdc2420.18n"),
                         "--start", "2021-01-01T00:00"});
    ASSERT_EQ(run.status, 0) << run.err;
    // imported and total after each file: gps glo gal com waas (qzss navic)
    EXPECT_EQ(counts(run.out), (std::vector<std::string>{"0 2 2 2 0", "0 2 2 2 0", "0 0 0 0 0 3 0", "0 2 2 2 0 3 0",
                                                         "32 0 0 0 0 0 0", "32 2 2 2 0 3 0"}))
        << run.out;
    CliRun forced = runCli({"import", shared("rinex-nav/brdc2420.18n"), "--format", "rinex"});
    EXPECT_EQ(forced.status, 0) << forced.err;
}

TEST(CliImport, FilesInOrderFormatsAndFailures)
{
    // two hand-made files merged in order: a native almanac and an SBAS list
    const std::string alm = platform::tempFolder() + "two.alm";
    platform::writeFileAtomically(alm,
                                  "         1         2\r\n        00        00\r\n  0.001000  0.002000\r\n"
                                  "    5153.6    5153.7\r\n    10.000    20.000\r\n     0.000     0.000\r\n"
                                  "    30.000    40.000\r\n    319488    319488\r\n    1.0000    1.0000\r\n"
                                  "-0.0004487-0.0004487\r\n       0.0       0.0\r\n      0.00      0.00\r\n"
                                  "      2448      2448\r\n\r\n");
    const std::string sbas = platform::tempFolder() + "list.sat";
    platform::writeFileAtomically(sbas, "EGNOS-X 123 31.5E\n");
    CliRun run = runCli({"import", alm, sbas, "--start", "2026-12-12T06:30:15"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(counts(run.out), (std::vector<std::string>{"2 0 0 0 0", "2 0 0 0 0", "0 0 0 0 1", "2 0 0 0 1"}));

    // the GLONASS NovAtel log: nothing as "$ALMA" records, no format when recognised
    if (std::filesystem::is_directory(SITAVO_SHARED_DATA)) {
        const std::string log = shared("novatel/edie_GLOALMANACA_wk2167.asc");
        CliRun novatel = runCli({"import", log, "--format", "novatel", "--start", "2026-12-12T00:00"});
        EXPECT_EQ(novatel.status, 0) << novatel.err;
        EXPECT_EQ(counts(novatel.out), (std::vector<std::string>{"0 0 0 0 0", "0 0 0 0 0"}));
        CliRun guess = runCli({"import", log, "--start", "2026-12-12T00:00"});
        EXPECT_EQ(guess.status, 1);
        EXPECT_NE(guess.err.find("edie_GLOALMANACA_wk2167.asc\n\nMauvais format de fichier."), std::string::npos)
            << guess.err;
    }

    CliRun missing = runCli({"import", platform::tempFolder() + "none.yum", "--start", "2026-12-12T00:00"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.yum\n\nEchec de l'importation de fichier."), std::string::npos) << missing.err;

    struct Usage {
        std::vector<std::string> args;
        const char* message;
    } usages[] = {
        {{"import"}, "no almanac file"},
        {{"import", alm, "--format", "tle"}, "unknown format"},
        {{"import", alm, "--start", "2026-13-01T00:00"}, "--start"},
        {{"import", alm, "--start", "2026-02-29T00:00"}, "--start"},
        {{"import", alm, "--start", "2026-12-12"}, "--start"},
    };
    for (const Usage& u : usages) {
        CliRun r = runCli(u.args);
        EXPECT_EQ(r.status, 2) << u.message;
        EXPECT_NE(r.err.find(u.message), std::string::npos) << r.err;
    }
}

TEST(CliImport, WithoutStartTheDefaultStationGivesTheReference)
{
    // no --start: the station service is asked; a fresh data folder has the default
    // station, whose span starts today, and the import goes through
    const std::string alm = std::string(SITAVO_SOURCE_DIR) + "/data/Almanac.alm";
    CliRun run = runCli({"import", alm, "--save", platform::tempFolder() + "copy.alm"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(counts(run.out), (std::vector<std::string>{"24 24 24 0 0", "24 24 24 0 0"}));
    EXPECT_TRUE(std::filesystem::exists(platform::userDataFolder() + "stations.sqlite"));
    EXPECT_EQ(run.err, "");
}
