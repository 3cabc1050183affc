// sitavo-cli windows run as a program on a real GPS almanac, checked against
// the epochs of "dop" for the same station: every run of epochs that meets the
// condition long enough is listed, whole, with its best session, best first.
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using clitest::CliRun;
using clitest::runCli;

std::vector<std::vector<std::string>> csvRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::stringstream in(text);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream l(line);
        std::string field;
        while (std::getline(l, field, ',')) f.push_back(field);
        if (!line.empty() && line.back() == ',') f.push_back("");
        rows.push_back(f);
    }
    return rows;
}

class WindowsCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        yuma = std::string(SITAVO_SHARED_DATA) + "/yuma/halsampson_current_wk147_toa589824.alm";
        if (!std::filesystem::exists(yuma)) GTEST_SKIP() << "shared data not found: " << yuma;
    }
    std::vector<std::string> paris(const char* command, std::vector<std::string> more = {}) const
    {
        std::vector<std::string> a = {command, "--almanac", yuma, "--lat", "48.8566", "--lon", "2.3522",
                                      "--start", "2022-01-22T00:00", "--step", "300"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    std::string yuma;
};

TEST_F(WindowsCli, EveryLongEnoughRunOfGoodEpochsBestFirst)
{
    const struct {
        const char* need;
        const char* minSats;
        const char* maxPdop;
    } conditions[] = {{"2", "7", "2.5"}, {"0.75", "8", "2"}, {"1", "4", "6"}};
    const CliRun dop = runCli(paris("dop"));
    ASSERT_EQ(dop.status, 0) << dop.err;
    const auto epochs = csvRows(dop.out); // time,gdop,pdop,...,total
    for (const auto& c : conditions) {
        SCOPED_TRACE(std::string("need ") + c.need + " min-sats " + c.minSats + " max-pdop " + c.maxPdop);
        const CliRun run =
            runCli(paris("windows", {"--need", c.need, "--min-sats", c.minSats, "--max-pdop", c.maxPdop}));
        ASSERT_EQ(run.status, 0) << run.err;
        const auto windows = csvRows(run.out);

        // The runs of good epochs that last long enough, from dop's rows.
        auto good = [&](size_t k) {
            return !epochs[k][2].empty() && std::stod(epochs[k][2]) <= std::stod(c.maxPdop) &&
                   std::stoi(epochs[k].back()) >= std::stoi(c.minSats);
        };
        const size_t needEpochs = size_t(std::ceil(std::stod(c.need) * 3600 / 300));
        std::vector<std::pair<std::string, std::string>> runs;
        for (size_t k = 0; k < epochs.size();) {
            if (!good(k)) {
                ++k;
                continue;
            }
            const size_t first = k;
            while (k < epochs.size() && good(k)) ++k;
            if (k - 1 - first >= needEpochs) runs.emplace_back(epochs[first][0], epochs[k - 1][0]);
        }
        ASSERT_EQ(windows.size(), runs.size()) << run.out;
        ASSERT_FALSE(runs.empty()) << "the condition should leave windows in a day over Paris";

        double previous = 0;
        for (const auto& w : windows) {
            // rank,start,end,hours,min_visible,worst_pdop,mean_pdop,best_start,best_end,best_worst_pdop
            ASSERT_EQ(w.size(), 10u);
            EXPECT_NE(std::find(runs.begin(), runs.end(), std::make_pair(w[1], w[2])), runs.end()) << w[1];
            // The best session: the needed length inside the window, its largest PDOP as said.
            EXPECT_GE(w[7], w[1]);
            EXPECT_LE(w[8], w[2]);
            double worst = 0;
            size_t count = 0;
            for (const auto& e : epochs)
                if (e[0] >= w[7] && e[0] <= w[8]) {
                    worst = std::max(worst, std::stod(e[2]));
                    ++count;
                }
            EXPECT_EQ(count, needEpochs + 1);
            EXPECT_DOUBLE_EQ(worst, std::stod(w[9]));
            EXPECT_GE(std::stod(w[9]), previous) << "best first";
            previous = std::stod(w[9]);
        }
    }
}

TEST_F(WindowsCli, BadOptionsAndNoWindow)
{
    const struct {
        std::vector<std::string> args;
        const char* message;
    } bad[] = {
        {{}, "--need HOURS is required"},
        {{"--need", "0"}, "--need: hours above 0"},
        {{"--need", "25"}, "within the span (24.00 h)"},
        {{"--need", "1", "--min-sats", "0"}, "--min-sats"},
        {{"--need", "1", "--max-pdop", "0"}, "--max-pdop"},
    };
    for (const auto& b : bad) {
        const CliRun run = runCli(paris("windows", b.args));
        EXPECT_EQ(run.status, 2) << b.message;
        EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
    }
    const CliRun none = runCli(paris("windows", {"--need", "1", "--min-sats", "30"}));
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "rank,start,end,hours,min_visible,worst_pdop,mean_pdop,best_start,best_end,best_worst_pdop\n");
    EXPECT_NE(none.err.find("no window of 1.00 h with at least 30 satellites"), std::string::npos) << none.err;
}

} // namespace
