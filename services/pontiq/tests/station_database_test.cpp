// The stations in their SQLite file: the default station, changes, the
// transaction of every change and files that cannot be used.
#include "station_database.h"

#include "sitavo/geodesy.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace pontiq;

namespace {

std::string freshPath(const std::string& name)
{
    const std::string folder = platform::tempFolder() + name + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder + "stations.sqlite";
}

StationRecord station(const std::string& name, double start = 1.4e9)
{
    StationRecord r;
    r.setName(name);
    r.setTimeZone("Défaut");
    r.setStart(start);
    r.setDuration(7200);
    r.setStep(60);
    r.setOffset(-18000);
    r.setCutoff(15);
    r.setMask(90, 12.5);
    r.setPosition(1.0, 2.0, 3.0);
    return r;
}

// 2026-12-12 17:21:55 UTC
constexpr std::time_t kNow = 1797096115;

} // namespace

TEST(DefaultStation, StartsAtMidnightOfItsClockAtParis)
{
    const StationRecord r = defaultStation(kNow);
    EXPECT_EQ(r.name(), kDefaultStationName);
    EXPECT_EQ(r.timeZone(), "Europe/Paris");
    // 2026-12-12 00:00 is day 17142 after 1980-01-06
    EXPECT_DOUBLE_EQ(r.start(), 17142.0 * 86400.0);
    EXPECT_EQ(r.offset(), 3600);
    EXPECT_EQ(r.duration(), 86400);
    EXPECT_EQ(r.step(), 600);
    EXPECT_EQ(r.cutoff(), 10);
    EXPECT_EQ(r.summerTime(), 0);
    const sitavo::Ecef p = sitavo::geodeticToEcef(48.8566, 2.3522, 35.0);
    EXPECT_NEAR(r.x(), p.x, 1e-6);
    EXPECT_NEAR(r.y(), p.y, 1e-6);
    EXPECT_NEAR(r.z(), p.z, 1e-6);
    for (int k = 0; k < 360; ++k) EXPECT_EQ(r.mask(k), 0.0);

    // 23:30 UTC is already the next day on the station's clock
    EXPECT_DOUBLE_EQ(clockMidnight(kNow + 6 * 3600 + 8 * 60, 3600), 17143.0 * 86400.0);
    EXPECT_DOUBLE_EQ(clockMidnight(kNow, -10 * 3600), 17142.0 * 86400.0);
}

TEST(StationDatabase, AddSelectSaveDeleteAndReopen)
{
    const std::string path = freshPath("crud");
    {
        StationDatabase db(path);
        ASSERT_TRUE(db.open(kNow)) << db.lastError();
        EXPECT_EQ(db.count(), 1);
        ASSERT_NE(db.current(), nullptr);
        EXPECT_EQ(db.current()->name(), kDefaultStationName);
        EXPECT_TRUE(db.isDefault(kDefaultStationName));

        ASSERT_TRUE(db.add(station("Lyon")));
        EXPECT_EQ(db.current()->name(), "Lyon");
        EXPECT_FALSE(db.add(station("Lyon"))); // the name exists
        EXPECT_FALSE(db.storageError());
        EXPECT_FALSE(db.add(station(""))); // no name
        ASSERT_TRUE(db.add(station("Brest")));

        // select without and with making current
        StationRecord* lyon = db.select("Lyon", false);
        ASSERT_NE(lyon, nullptr);
        EXPECT_EQ(db.current()->name(), "Brest");
        EXPECT_EQ(db.select("lyon", true), nullptr); // names are exact
        EXPECT_EQ(db.select("Lyon", true), lyon);
        EXPECT_EQ(db.current(), lyon);

        // edit in place and store, renaming
        lyon->setCutoff(20);
        lyon->setName("Lyon Bron");
        ASSERT_TRUE(db.saveCurrent()) << db.lastError();
        lyon->setName("Brest");
        EXPECT_FALSE(db.saveCurrent()); // another station's name
        lyon->setName("Lyon Bron");

        // iteration: the first becomes current
        std::vector<std::string> names;
        for (const char* n = db.first(); n != nullptr; n = db.next()) names.push_back(n);
        EXPECT_EQ(names, (std::vector<std::string>{kDefaultStationName, "Lyon Bron", "Brest"}));
        EXPECT_EQ(db.current()->name(), kDefaultStationName);

        // the default station is never deleted; deleting the current one falls back to it
        EXPECT_FALSE(db.remove(*db.select(kDefaultStationName, false)));
        ASSERT_TRUE(db.remove(*db.select("Brest", true)));
        EXPECT_EQ(db.current()->name(), kDefaultStationName);
        EXPECT_EQ(db.count(), 2);
        EXPECT_FALSE(db.remove(station("Nowhere")));
    }
    // everything stored is there again; the default station moved to the next day
    StationDatabase db(path);
    ASSERT_TRUE(db.open(kNow + 86400));
    EXPECT_EQ(db.count(), 2);
    StationRecord* lyon = db.select("Lyon Bron", false);
    ASSERT_NE(lyon, nullptr);
    EXPECT_EQ(lyon->cutoff(), 20);
    EXPECT_EQ(lyon->mask(90), 12.5);
    EXPECT_EQ(lyon->offset(), -18000);
    EXPECT_EQ(std::memcmp(lyon->data() + 50, station("x").data() + 50, StationRecord::kSize - 50 - 4), 0);
    EXPECT_DOUBLE_EQ(db.select(kDefaultStationName, false)->start(), 17143.0 * 86400.0);
    EXPECT_EQ(db.select("Brest", false), nullptr);
}

TEST(StationDatabase, FilesThatCannotBeUsed)
{
    const std::string folder = platform::tempFolder() + "bad/";
    std::filesystem::create_directories(folder + "a-folder.sqlite");
    platform::writeFileAtomically(folder + "garbage.sqlite", std::string(4096, 'x'));
    for (const char* name : {"a-folder.sqlite", "garbage.sqlite", "no-such-folder/stations.sqlite"}) {
        StationDatabase db(folder + std::string(name));
        EXPECT_FALSE(db.open(kNow)) << name;
        EXPECT_FALSE(db.lastError().empty()) << name;
        EXPECT_TRUE(db.storageError()) << name;
        EXPECT_EQ(db.count(), 0) << name;
        EXPECT_EQ(db.current(), nullptr) << name;
        EXPECT_EQ(db.first(), nullptr) << name;
        EXPECT_FALSE(db.add(station("X"))) << name;
    }
    // the garbage file is left as it was
    std::string content;
    platform::readFile(folder + "garbage.sqlite", content);
    EXPECT_EQ(content, std::string(4096, 'x'));
}

TEST(StationDatabase, AFailedWriteChangesNothing)
{
    const std::string path = freshPath("locked");
    StationDatabase db(path, 50);
    ASSERT_TRUE(db.open(kNow));
    ASSERT_TRUE(db.add(station("Nantes")));

    // another connection holds the write lock: every change fails whole
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 0);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(db.add(station("Tours")));
    EXPECT_TRUE(db.storageError());
    EXPECT_NE(db.lastError().find("locked"), std::string::npos) << db.lastError();
    EXPECT_EQ(db.select("Tours", false), nullptr);
    db.select("Nantes", true)->setCutoff(40);
    EXPECT_FALSE(db.saveCurrent());
    EXPECT_FALSE(db.remove(*db.select("Nantes", false)));
    EXPECT_EQ(db.count(), 2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    StationDatabase again(path);
    ASSERT_TRUE(again.open(kNow));
    EXPECT_EQ(again.count(), 2);
    EXPECT_EQ(again.select("Nantes", false)->cutoff(), 15); // the refused save never reached the file
}

// A process killed at any moment while it adds stations leaves only whole
// stations in the file.
TEST(StationDatabase, AKilledWriterLeavesOnlyWholeStations)
{
    const std::string path = freshPath("crash");
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            StationDatabase db(path);
            if (!db.open(kNow)) ::_exit(3);
            for (int i = 0;; ++i) {
                StationRecord r = station("R" + std::to_string(round) + "-" + std::to_string(i));
                for (int k = 0; k < 360; ++k) r.setMask(k, i % 90);
                if (!db.add(r)) ::_exit(4);
                const char done = 1;
                if (::write(fds[1], &done, 1) != 1) ::_exit(5);
            }
        }
        ::close(fds[1]);
        char c;
        int added = 0;
        while (added < 10 + 7 * round && ::read(fds[0], &c, 1) == 1) ++added;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);

        // every stored row is a whole record whose name matches, with its own mask
        sqlite3* check = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &check), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(check, "PRAGMA integrity_check", -1, &q, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "ok");
        sqlite3_finalize(q);
        sqlite3_close(check);

        StationDatabase db(path);
        ASSERT_TRUE(db.open(kNow)) << db.lastError();
        std::vector<int> indexes;
        for (const char* n = db.first(); n != nullptr; n = db.next()) {
            const std::string name = n;
            StationRecord* r = db.select(name, false);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->name(), name);
            if (name.rfind("R" + std::to_string(round) + "-", 0) == 0) {
                const int i = std::stoi(name.substr(name.find('-') + 1));
                indexes.push_back(i);
                for (int k = 0; k < 360; ++k) ASSERT_EQ(r->mask(k), i % 90) << name;
            }
        }
        // what the writer reported as added is there, without a gap: no station of the
        // sequence got lost and none is half there
        EXPECT_GE(static_cast<int>(indexes.size()), added);
        for (std::size_t k = 0; k < indexes.size(); ++k) EXPECT_EQ(indexes[k], static_cast<int>(k));
    }
}
