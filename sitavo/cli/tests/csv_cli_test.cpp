// The CSV that sitavo-cli prints read back by a parser of its own that follows
// RFC 4180 to the letter (quoted fields, doubled quotes, line breaks inside
// quotes): station, multistation and SBAS names holding commas, double quotes
// and line breaks come back exactly as they were given.
#include "cli_runner.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using clitest::CliRun;
using clitest::runCli;

using Rows = std::vector<std::vector<std::string>>;

// RFC 4180: records end in CRLF or LF; a field is either plain (no comma,
// quote, CR or LF) or quoted with every inner quote doubled. Nothing when the
// text breaks these rules (a stray quote, text after a closing quote, an
// unterminated quoted field).
std::optional<Rows> parseCsv(const std::string& text)
{
    Rows rows;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= n) return std::nullopt;
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') return std::nullopt;
        } else {
            while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                if (text[i] == '"') return std::nullopt;
                field += text[i++];
            }
        }
        record.push_back(std::move(field));
        field.clear();
        if (i >= n) break;
        if (text[i] == ',') {
            ++i;
            if (i == n) record.emplace_back();
            continue;
        }
        if (text[i] == '\r') {
            if (i + 1 >= n || text[i + 1] != '\n') return std::nullopt;
            ++i;
        }
        ++i; // the LF
        rows.push_back(std::move(record));
        record.clear();
    }
    if (!record.empty()) rows.push_back(std::move(record));
    return rows;
}

/// The rows of a command's CSV whose column `column` is `value`.
Rows rowsWith(const CliRun& run, std::size_t column, const std::string& value)
{
    EXPECT_EQ(run.status, 0) << run.err;
    const std::optional<Rows> rows = parseCsv(run.out);
    EXPECT_TRUE(rows.has_value()) << "not RFC 4180:\n" << run.out;
    Rows found;
    if (!rows) return found;
    for (const auto& r : *rows)
        if (r.size() > column && r[column] == value) found.push_back(r);
    return found;
}

} // namespace

TEST(CsvCli, TheParserFollowsTheRules)
{
    struct Case {
        const char* text;
        std::optional<Rows> rows;
    } cases[] = {
        {"a,b\r\nc,\n", Rows{{"a", "b"}, {"c", ""}}},
        {"\"x,\"\"y\"\"\r\nz\",2\n", Rows{{"x,\"y\"\r\nz", "2"}}},
        {"a\"b\n", std::nullopt},
        {"\"a\"b\n", std::nullopt},
        {"\"open\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseCsv(c.text), c.rows) << c.text;
}

TEST(CsvCli, NamesWithCommasQuotesAndLineBreaksComeBackWhole)
{
    const std::vector<std::string> names = {
        "Borne 12, nord",
        "Pilier \"B\"",
        "\"",
        "Deux\nlignes",
        "Retour\r\nchariot, \"et\" virgule",
        "Plain",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const CliRun add = runCli({"station", "add", name, "--lat", "48.5", "--lon", "-4.25"});
        ASSERT_EQ(add.status, 0) << add.err;
        const Rows rows = rowsWith(runCli({"station", "list"}), 0, name);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].size(), 13u);
        EXPECT_EQ(rows[0][1], "48.500000");
    }

    // a multistation of two of them, its name and its member list quoted
    const std::string multi = "Tour, \"A\"\nbis";
    const CliRun add = runCli({"multistation", "add", multi, names[0], names[1]});
    ASSERT_EQ(add.status, 0) << add.err;
    const Rows rows = rowsWith(runCli({"multistation", "list"}), 0, multi);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 6u);
    EXPECT_EQ(rows[0][1], "2");
    EXPECT_NE(rows[0][5].find(names[0]), std::string::npos) << rows[0][5];
    EXPECT_NE(rows[0][5].find(names[1]), std::string::npos) << rows[0][5];
}

TEST(CsvCli, SbasNamesInVisibility)
{
    // The user's SBAS list, whose names hold a comma and double quotes.
    ASSERT_TRUE(platform::writeFileAtomically(platform::userDataFolder() + "WAAS.sat",
                                              "EG,NOS 123 15.5E\n\"WAAS\" 135 133W\n"));
    const std::string almanac = std::string(SITAVO_SOURCE_DIR) + "/data/Almanac.alm";
    const CliRun visibility =
        runCli({"visibility", "--almanac", almanac, "--lat", "45", "--lon", "10", "--start",
                "2026-12-12T00:00", "--hours", "1", "--step", "1800", "--systems", "SBAS"});
    EXPECT_EQ(rowsWith(visibility, 2, "EG,NOS").size(), 2u) << visibility.out;
    EXPECT_EQ(rowsWith(visibility, 2, "\"WAAS\"").size(), 2u);
}
