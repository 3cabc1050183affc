/*
 * Keeps the stations as rows of one SQLite table, each holding a fixed-size record blob, and
 * mirrors them in entries_. open() opens or creates the file and load() reads every row, adds or
 * refreshes the default station and commits, all in one transaction. saveCurrent, add and remove
 * first check the request against entries_, then write in their own transaction, and change
 * entries_ only after the commit succeeds. current_ and iterator_ are indexes into entries_ and
 * are shifted when a station is deleted. fail and failStorage separate refused requests from
 * errors of the file.
 */
#include "station_database.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace pontiq {
namespace {

// Unix seconds of the 1980-01-06 epoch, subtracted so that clock values count from that day as the
// header states.
constexpr std::time_t kGpsEpochUnix = 315964800; // 1980-01-06 00:00:00 on the C time_t scale
constexpr double kSecondsPerDay = 86400.0;

// WGS 84, for the position of the default station.
constexpr double kWgs84A = 6378137.0;          // semi-major axis [m]
// Used with kWgs84A to turn the default station's latitude, longitude and height into
// earth-centred coordinates.
constexpr double kWgs84E2 = 0.00669437999013;  // first eccentricity squared
constexpr double kDegToRad = 0.017453292519943295;

// Run inside load's transaction, so a new file gets its table and default station in one commit;
// UNIQUE on name backs the name checks made against entries_.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS station ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  name TEXT NOT NULL UNIQUE,"
    "  is_default INTEGER NOT NULL DEFAULT 0,"
    "  record BLOB NOT NULL CHECK (length(record) = 3082));";

/// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves stmt_ null, which operator bool reports; sqlite3_finalize accepts
    // null, so the destructor needs no check.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string or record may go away before
    // step(); parameter indexes start at 1.
    void bind(int i, const std::string& text) { sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT); }
    void bind(int i, long long v) { sqlite3_bind_int64(stmt_, i, v); }
    void bind(int i, const StationRecord& r) { sqlite3_bind_blob(stmt_, i, r.data(), static_cast<int>(StationRecord::kSize), SQLITE_TRANSIENT); }
    int step() { return sqlite3_step(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

// Shifts now onto the GPS-epoch scale, adds the clock offset and rounds down to a whole day: now =
// epoch + 90000 s with offset 3600 gives 93600, and floor(93600 / 86400) * 86400 = 86400; floor
// also rounds times before the epoch down to the earlier midnight.
double clockMidnight(std::time_t now, std::int32_t offsetS)
{
    const double clock = double(now - kGpsEpochUnix) + offsetS;
    return std::floor(clock / kSecondsPerDay) * kSecondsPerDay;
}

StationRecord defaultStation(std::time_t now)
{
    StationRecord r;
    r.setName(kDefaultStationName);
    r.setTimeZone(kDefaultTimeZone);
    r.setStart(clockMidnight(now, kDefaultOffsetS));
    r.setDuration(kDefaultDurationS);
    r.setStep(kDefaultStepS);
    r.setOffset(kDefaultOffsetS);
    r.setSummerTime(0);
    for (int k = 0; k < StationRecord::kMaskSize; ++k) r.setMask(k, 0.0);
    const double lat = kDefaultLatitudeDeg * kDegToRad;
    const double lon = kDefaultLongitudeDeg * kDegToRad;
    // n is the prime-vertical radius of curvature at the latitude; the z term uses n(1 − e²)
    // because the ellipsoid is flattened at the poles.
    const double n = kWgs84A / std::sqrt(1.0 - kWgs84E2 * std::sin(lat) * std::sin(lat));
    r.setPosition((n + kDefaultHeightM) * std::cos(lat) * std::cos(lon),
                  (n + kDefaultHeightM) * std::cos(lat) * std::sin(lon),
                  (n * (1.0 - kWgs84E2) + kDefaultHeightM) * std::sin(lat));
    r.setCutoff(kDefaultCutoffDeg);
    return r;
}

StationDatabase::StationDatabase(std::string path, int busyTimeoutMs)
    : path_(std::move(path)), busyTimeoutMs_(busyTimeoutMs)
{
}

StationDatabase::~StationDatabase()
{
    close();
}

void StationDatabase::close()
{
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

// Clears storageError_ so that the service reports a refused request through LastError without a
// message box.
bool StationDatabase::fail(const std::string& what)
{
    lastError_ = what;
    storageError_ = false;
    return false;
}

// Appends SQLite's own message for the handle, when it has one, to the caller's text.
bool StationDatabase::failStorage(const std::string& what)
{
    lastError_ = what;
    storageError_ = true;
    if (db_ != nullptr) {
        const char* reason = sqlite3_errmsg(db_);
        if (reason != nullptr && *reason != '\0') lastError_ += std::string(": ") + reason;
    }
    return false;
}

bool StationDatabase::exec(const char* sql)
{
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool StationDatabase::begin()
{
    // IMMEDIATE takes the write lock at the start, so a file held by another process makes the
    // busy timeout wait here rather than at the first write.
    return exec("BEGIN IMMEDIATE") || failStorage("cannot start a change");
}

bool StationDatabase::commit()
{
    if (exec("COMMIT")) return true;
    // A failed COMMIT can leave the transaction open, so it is rolled back before returning.
    failStorage("cannot write the change");
    rollback();
    return false;
}

void StationDatabase::rollback()
{
    // A zero autocommit flag means a transaction is open; without this check, ROLLBACK outside a
    // transaction would itself fail.
    if (sqlite3_get_autocommit(db_) == 0) exec("ROLLBACK");
}

bool StationDatabase::open(std::time_t now)
{
    // Clears all state first, so a second open, such as the one Initialise triggers, starts from
    // an empty list.
    close();
    entries_.clear();
    current_ = -1;
    lastError_.clear();
    storageError_ = false;
    const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even on failure; its message is used then, and
        // close() frees it.
        lastError_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        storageError_ = true;
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    // load reports its own error; here any transaction it left open is rolled back and the list is
    // emptied, as the header promises.
    if (!load(now)) {
        rollback();
        close();
        entries_.clear();
        current_ = -1;
        return false;
    }
    return true;
}

bool StationDatabase::load(std::time_t now)
{
    if (!begin()) return false;
    if (!exec(kSchema)) return failStorage("cannot create the table of stations");
    {
        // Sorting default rows first puts the default station at index 0 when it exists.
        Statement q(db_, "SELECT id, name, is_default, record FROM station ORDER BY is_default DESC, id");
        if (!q) return failStorage("cannot read the stations");
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) {
            const void* blob = sqlite3_column_blob(q.get(), 3);
            // A row whose blob is missing or of another size is skipped, not reported, so a
            // damaged row does not stop the others from loading.
            if (blob == nullptr || sqlite3_column_bytes(q.get(), 3) != static_cast<int>(StationRecord::kSize)) continue;
            Entry e;
            e.id = sqlite3_column_int64(q.get(), 0);
            const unsigned char* name = sqlite3_column_text(q.get(), 1);
            e.storedName = name != nullptr ? reinterpret_cast<const char*>(name) : "";
            e.isDefault = sqlite3_column_int(q.get(), 2) != 0;
            e.record = std::make_unique<StationRecord>();
            std::memcpy(e.record->data(), blob, StationRecord::kSize);
            entries_.push_back(std::move(e));
        }
        // Anything other than SQLITE_DONE after the last row means the read stopped on an error.
        if (rc != SQLITE_DONE) return failStorage("cannot read the stations");
    }

    // The default station exists once and its span starts today.
    int def = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].isDefault && def < 0) def = static_cast<int>(i);
    const double today = clockMidnight(now, kDefaultOffsetS);
    if (def < 0) {
        StationRecord r = defaultStation(now);
        std::string name = r.name();
        // The check uses the names loaded just above, so " *" is added only when a user station
        // already holds the default name.
        if (findByName(name) != nullptr) {
            // a station of the user already has the name: the default one takes another
            name += " *";
            r.setName(name);
        }
        Statement ins(db_, "INSERT INTO station (name, is_default, record) VALUES (?1, 1, ?2)");
        if (!ins) return failStorage("cannot add the default station");
        ins.bind(1, r.name());
        ins.bind(2, r);
        if (ins.step() != SQLITE_DONE) return failStorage("cannot add the default station");
        Entry e;
        e.id = sqlite3_last_insert_rowid(db_);
        e.storedName = r.name();
        e.isDefault = true;
        e.record = std::make_unique<StationRecord>(r);
        entries_.insert(entries_.begin(), std::move(e));
        def = 0;
    } else if (entries_[static_cast<std::size_t>(def)].record->start() != today) {
        Entry& e = entries_[static_cast<std::size_t>(def)];
        e.record->setStart(today);
        Statement up(db_, "UPDATE station SET record = ?1 WHERE id = ?2");
        if (!up) return failStorage("cannot update the default station");
        up.bind(1, *e.record);
        up.bind(2, e.id);
        if (up.step() != SQLITE_DONE) return failStorage("cannot update the default station");
    }
    // current_ and iterator_ are set only after the commit, so a failed load leaves no current
    // station.
    if (!commit()) return false;
    current_ = def;
    iterator_ = 0;
    return true;
}

StationDatabase::Entry* StationDatabase::findByName(const std::string& name)
{
    for (Entry& e : entries_)
        if (e.storedName == name) return &e;
    return nullptr;
}

StationRecord* StationDatabase::current()
{
    // Bounds check, since current_ is −1 after a failed open or after the current station was
    // deleted with no default left.
    if (current_ < 0 || current_ >= count()) return nullptr;
    return entries_[static_cast<std::size_t>(current_)].record.get();
}

// Exact match on the stored name; without makeCurrent, the lookup leaves current_ unchanged.
StationRecord* StationDatabase::select(const std::string& name, bool makeCurrent)
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].storedName != name) continue;
        if (makeCurrent) current_ = static_cast<int>(i);
        return entries_[i].record.get();
    }
    return nullptr;
}

// The record was edited in place through the pointer from current() or select(), so the row is
// rewritten from that memory and the stored name changes after the commit.
bool StationDatabase::saveCurrent()
{
    lastError_.clear();
    if (!isOpen()) return fail("the station database is not open");
    if (current_ < 0 || current_ >= count()) return fail("no current station");
    Entry& e = entries_[static_cast<std::size_t>(current_)];
    const std::string name = e.record->name();
    if (name.empty()) return fail("a station needs a name");
    Entry* other = findByName(name);
    // findByName compares stored names, so keeping the entry's own old name is allowed, while
    // taking another station's name is refused.
    if (other != nullptr && other != &e) return fail("a station called \"" + name + "\" already exists");
    if (!begin()) return false;
    Statement up(db_, "UPDATE station SET name = ?1, record = ?2 WHERE id = ?3");
    if (!up) {
        failStorage("cannot store the station");
        rollback();
        return false;
    }
    up.bind(1, name);
    up.bind(2, *e.record);
    up.bind(3, e.id);
    if (up.step() != SQLITE_DONE) {
        failStorage("cannot store the station");
        rollback();
        return false;
    }
    if (!commit()) return false;
    // storedName follows the row only after the commit; if the write fails, the record keeps the
    // edits in memory and storedName keeps the old name.
    e.storedName = name;
    return true;
}

bool StationDatabase::add(const StationRecord& record)
{
    lastError_.clear();
    if (!isOpen()) return fail("the station database is not open");
    const std::string name = record.name();
    if (name.empty()) return fail("a station needs a name");
    if (findByName(name) != nullptr) return fail("a station called \"" + name + "\" already exists");
    if (!begin()) return false;
    Statement ins(db_, "INSERT INTO station (name, is_default, record) VALUES (?1, 0, ?2)");
    if (!ins) {
        failStorage("cannot add the station");
        rollback();
        return false;
    }
    ins.bind(1, name);
    ins.bind(2, record);
    if (ins.step() != SQLITE_DONE) {
        failStorage("cannot add the station");
        rollback();
        return false;
    }
    // The new row id is read before COMMIT and is stored in the entry only after the commit
    // succeeds.
    const long long id = sqlite3_last_insert_rowid(db_);
    if (!commit()) return false;
    Entry e;
    e.id = id;
    e.storedName = name;
    e.record = std::make_unique<StationRecord>(record);
    entries_.push_back(std::move(e));
    current_ = count() - 1;
    return true;
}

bool StationDatabase::remove(const StationRecord& record)
{
    lastError_.clear();
    if (!isOpen()) return fail("the station database is not open");
    int index = -1;
    // The same object is looked for first, so a record whose name was edited but not saved is
    // still found; the stored name is the fallback.
    for (std::size_t i = 0; i < entries_.size() && index < 0; ++i)
        if (entries_[i].record.get() == &record) index = static_cast<int>(i);
    const std::string name = record.name();
    for (std::size_t i = 0; i < entries_.size() && index < 0; ++i)
        if (entries_[i].storedName == name) index = static_cast<int>(i);
    if (index < 0) return fail("no station called \"" + name + "\"");
    Entry& e = entries_[static_cast<std::size_t>(index)];
    if (e.isDefault) return fail("the default station cannot be deleted");
    if (!begin()) return false;
    Statement del(db_, "DELETE FROM station WHERE id = ?1");
    if (!del) {
        failStorage("cannot delete the station");
        rollback();
        return false;
    }
    del.bind(1, e.id);
    if (del.step() != SQLITE_DONE) {
        failStorage("cannot delete the station");
        rollback();
        return false;
    }
    if (!commit()) return false;
    entries_.erase(entries_.begin() + index);
    // When the deleted station was current, the default station becomes current again, or none
    // when no default entry is found.
    if (current_ == index) {
        current_ = -1;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].isDefault) current_ = static_cast<int>(i);
    } else if (current_ > index) {
        --current_;
    }
    // Keeps the walk of first()/next() on track: with iterator_ 3 and index 1 deleted, it drops to
    // 2, so next() returns the station it would have returned anyway.
    if (iterator_ > static_cast<std::size_t>(index)) --iterator_;
    return true;
}

bool StationDatabase::isDefault(const std::string& name) const
{
    for (const Entry& e : entries_)
        if (e.isDefault && e.storedName == name) return true;
    return false;
}

std::string StationDatabase::defaultName() const
{
    for (const Entry& e : entries_)
        if (e.isDefault) return e.storedName;
    return {};
}

const char* StationDatabase::first()
{
    iterator_ = 0;
    if (entries_.empty()) return nullptr;
    // Starting a walk also makes the first station current.
    current_ = 0;
    iterator_ = 1;
    return entries_[0].storedName.c_str();
}

const char* StationDatabase::next()
{
    if (iterator_ >= entries_.size()) return nullptr;
    // The returned pointer is valid only until entries_ next changes, since adding or deleting may
    // move the strings.
    return entries_[iterator_++].storedName.c_str();
}

} // namespace pontiq
