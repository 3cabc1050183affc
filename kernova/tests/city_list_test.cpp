// The city list: lines of the file as they come (and as they should not),
// numbers read the same under a French locale, the nearest city with its tie
// rule, names found whatever their case and blanks, and the shipped list.
#include "kernova/city_list.h"

#include "locale_guard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace kernova {
namespace {

TEST(CityList, LinesOfTheFile)
{
    struct Case {
        const char* line;
        bool accepted;
        const char* name;
        double lat, lon;
        const char* zone;
    } cases[] = {
        {"Lyon 45.74846 4.84671", true, "Lyon", 45.74846, 4.84671, ""},
        {"Lyon 45.74846 4.84671 Europe/Paris FR", true, "Lyon", 45.74846, 4.84671, "Europe/Paris"},
        {"  New_York_City\t40.71427  -74.00597\r", true, "New_York_City", 40.71427, -74.00597, ""},
        {"Quito -0.22985 +-78.52495", false, "", 0, 0, ""},
        {"Quito -0.22985 +78.52495", true, "Quito", -0.22985, 78.52495, ""},
        {"Lyon 45.74846", false, "", 0, 0, ""},          // no longitude
        {"Lyon 45,74846 4,84671", false, "", 0, 0, ""},  // numbers are written with a point
        {"Nowhere 91 0", false, "", 0, 0, ""},           // out of range
        {"Nowhere 0 180.5", false, "", 0, 0, ""},
        {"Nowhere nan 0", false, "", 0, 0, ""},
        {"Lyon 45.7x 4.8", false, "", 0, 0, ""},
        {"", false, "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CityRecord city;
        ASSERT_EQ(CCityList::parseLine(c.line, city), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(city.name, c.name);
        EXPECT_DOUBLE_EQ(city.latitudeDeg, c.lat);
        EXPECT_DOUBLE_EQ(city.longitudeDeg, c.lon);
        EXPECT_EQ(city.timeZone, c.zone);
    }

    // a name longer than the list keeps is cut, never across a character
    CityRecord city;
    const std::string longName = std::string(98, 'a') + "\xC3\xA9" + "b";
    ASSERT_TRUE(CCityList::parseLine(longName + " 1 2", city));
    EXPECT_EQ(city.name, std::string(98, 'a'));
    city.name = "New_York_City";
    EXPECT_EQ(city.displayName(), "New York City");

    // a text with good and bad lines: the bad ones are counted, blank ones are not
    CCityList list;
    EXPECT_EQ(list.parse("A 1 2\n\nbroken\nB 3 4\n   \nC 5"), 2u);
    EXPECT_EQ(list.size(), 2u);
}

TEST(CityList, NumbersDoNotFollowTheLocale)
{
    PIN_LOCALE(french, "fr_FR.UTF-8");
    CityRecord city;
    ASSERT_TRUE(CCityList::parseLine("Lyon 45.74846 4.84671", city));
    EXPECT_DOUBLE_EQ(city.latitudeDeg, 45.74846);
}

TEST(CityList, NearestCityAndNames)
{
    CCityList list;
    list.parse("West 0 -1\nEast 0 1\nParis 48.85341 2.34880\nNew_York_City 40.71427 -74.00597\nparis 33.66 -95.55\n");
    EXPECT_EQ(list.nearest(0, 0), 0) << "a tie goes to the first in the file";
    EXPECT_EQ(list.nearest(0, 0.1), 1);
    EXPECT_EQ(list.nearest(45.75, 4.85), 2);
    EXPECT_EQ(CCityList().nearest(0, 0), -1);

    EXPECT_EQ(list.find("PARIS"), 2);
    EXPECT_EQ(list.findAll("paris"), (std::vector<int>{2, 4}));
    EXPECT_EQ(list.find("new york city"), 3);
    EXPECT_EQ(list.find("New_York"), -1);
    EXPECT_EQ(list.find(""), -1);
}

TEST(CityList, Files)
{
    const std::string folder = std::string(std::getenv("TMPDIR")) + "/";
    CCityList list;
    list.parse("Old 1 1\n");
    std::string error;
    EXPECT_TRUE(list.load(folder + "no-such-cities.dat", &error)) << "a missing file is an empty list";
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.load(folder, &error)) << "a folder is refused";
    EXPECT_EQ(error, folder + ": a folder, not a file");
    EXPECT_FALSE(list.load("/dev/zero", &error)) << "a device is refused, not read forever";
    EXPECT_EQ(error, "/dev/zero: a device, not a regular file");

    // the shipped list: thousands of cities, every line good, zones with them
    ASSERT_TRUE(list.load(std::string(SITAVO_SOURCE_DIR) + "/data/cities.dat", &error)) << error;
    EXPECT_GT(list.size(), 4000u);
    EXPECT_EQ(list.skippedLines(), 0u);
    const int lyon = list.find("Lyon");
    ASSERT_GE(lyon, 0);
    EXPECT_EQ(list.at(lyon).timeZone, "Europe/Paris");
    EXPECT_EQ(list.at(lyon).country, "FR");
    EXPECT_NEAR(list.at(lyon).latitudeDeg, 45.748, 0.01);
    for (const CityRecord& c : list.cities()) EXPECT_EQ(c.name.find(' '), std::string::npos);
}

} // namespace
} // namespace kernova
