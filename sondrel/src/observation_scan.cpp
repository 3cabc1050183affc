// The scan: the records of either reader turned into tracking, L1, L2 and L5
// intervals and loss-of-lock epochs per satellite.
#include "sondrel/observation_scan.h"

#include "observation_file.h"
#include "c_format.h"
#include "native_reader.h"
#include "rinex_reader.h"
#include "sondrel/decoder_errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sondrel {
namespace {

/// The four states whose changes make the interval lists.
enum State { kTracked = 0, kL1 = 1, kL2 = 2, kL5 = 3, kStates = 4 };

// A RecordSink that turns epoch records into per-satellite lists of alternating on and off times
// for the tracked, L1, L2 and L5 states. A switch-on stores the time of the first epoch that has
// the state; a switch-off stores the time of the first epoch that lacks it. live_ holds each
// satellite's current states. active_ holds only the satellites tracked at the previous epoch, so
// only those need checking for a switch-off.
class ScanBuilder final : public RecordSink {
public:
    ScanBuilder(ObservationScan& scan, const ScanOptions& options) : scan_(scan), options_(options)
    {
        // lookup_ maps a (system, PRN) key to an index in scan_.satellites; -1 means the satellite
        // has not been seen yet.
        lookup_.fill(-1);
    }

    void epoch(const EpochRecord& record) override
    {
        const double t = record.time;
        const std::size_t index = scan_.epochs.size();
        scan_.epochs.push_back(t);
        scan_.firstEpoch = std::min(scan_.firstEpoch, t);
        scan_.lastEpoch = std::max(scan_.lastEpoch, t);
        // The stamp is the epoch index plus one, so 0 in Live::seen can mean "never seen".
        const std::uint32_t stamp = static_cast<std::uint32_t>(index) + 1;

        for (const SatelliteState& s : record.satellites) {
            const int i = indexOf(s.id);
            Live& live = live_[static_cast<std::size_t>(i)];
            if (live.seen == stamp) continue; // the same satellite twice in one record
            live.seen = stamp;
            SatelliteTrack& track = scan_.satellites[static_cast<std::size_t>(i)];
            const bool now[kStates] = {true, s.l1, s.l2, s.l5};
            // A satellite not tracked before joins active_ here. It is switched on by the change
            // below, which keeps active_ equal to the tracked set.
            if (!live.on[kTracked]) active_.push_back(i);
            // When no state changed, the four change calls are skipped.
            if (std::memcmp(now, live.on, sizeof now) != 0)
                for (int k = 0; k < kStates; ++k) change(track, live, k, now[k], t, index);
            ++track.trackedEpochs;
            if (s.l1) ++track.l1Epochs;
            if (s.l2) ++track.l2Epochs;
            if (s.l5) ++track.l5Epochs;
            if (s.lossOfLock) track.lossOfLock.push_back(t);
        }
        // Satellites of the previous epoch that this one lacks switch off.
        std::size_t kept = 0;
        // Compacts active_ in place. Satellites missing from this epoch get all four states
        // switched off at time t. For example, a satellite seen at epochs 0 and 1 but not at 2
        // gets tracked = [t0, t2] and trackedRuns = [0, 2].
        for (int i : active_) {
            Live& live = live_[static_cast<std::size_t>(i)];
            if (live.seen != stamp) {
                SatelliteTrack& track = scan_.satellites[static_cast<std::size_t>(i)];
                for (int k = 0; k < kStates; ++k) change(track, live, k, false, t, index);
            } else {
                active_[kept++] = i;
            }
        }
        active_.resize(kept);
    }

    void header(const ObservationHeader&, const FileInfo&, const std::vector<SystemTypes>&) override {}
    void event(int flag) override
    {
        // Flag 6 records count as cycle-slip records; every other event flag counts as an event.
        if (flag == 6)
            ++scan_.records.cycleSlipRecords;
        else
            ++scan_.records.events;
    }
    void newHeader() override { ++scan_.records.newHeaders; }
    void skippedLines(std::int64_t count) override { scan_.records.skippedLines += count; }
    void message(const std::string& text) override
    {
        if (options_.messages) options_.messages(text);
    }
    void progress(std::uint64_t done, std::uint64_t total) override
    {
        if (options_.progress) options_.progress(done, total);
    }

    /// @brief Orders the satellites by label and, for RINEX files, counts the
    /// tracked epochs of the 64 slots into the header.
    void finish(bool countSlots)
    {
        // find() depends on this order. The sort also invalidates the indexes in lookup_, so
        // finish must be the last call on the builder.
        std::sort(scan_.satellites.begin(), scan_.satellites.end(),
                  [](const SatelliteTrack& a, const SatelliteTrack& b) { return a.id < b.id; });
        // A native file keeps the slot counts from its own header; a RINEX file gets them
        // recomputed from the tracks.
        if (!countSlots) return;
        scan_.header.epochsTracked.fill(0);
        for (const SatelliteTrack& track : scan_.satellites) {
            const int number = nativeNumber(track.id);
            if (number >= 1 && number <= kScanSlots)
                scan_.header.epochsTracked[static_cast<std::size_t>(number - 1)] =
                    static_cast<std::uint16_t>(std::min<std::int64_t>(track.trackedEpochs, 65535));
        }
    }

private:
    struct Live {
        bool on[kStates] = {false, false, false, false};
        std::uint32_t seen = 0; ///< 1 + index of the last epoch that had the satellite
    };

    int indexOf(SatelliteId id)
    {
        // One slot per system and per PRN 0..kMaxPrn.
        const std::size_t key = static_cast<std::size_t>(systemIndex(id.system) * (kMaxPrn + 1) + id.prn);
        int& i = lookup_[key];
        if (i < 0) {
            i = static_cast<int>(scan_.satellites.size());
            scan_.satellites.emplace_back();
            scan_.satellites.back().id = id;
            live_.emplace_back();
        }
        return i;
    }

    static std::vector<double>& listOf(SatelliteTrack& track, int state)
    {
        switch (state) {
        case kL1: return track.l1;
        case kL2: return track.l2;
        case kL5: return track.l5;
        default: return track.tracked;
        }
    }

    // Appends t only when the state really changes. For the tracked state it also stores the epoch
    // index, so trackedAt can work from indexes rather than times.
    static void change(SatelliteTrack& track, Live& live, int state, bool on, double t, std::size_t index)
    {
        if (live.on[state] == on) return;
        live.on[state] = on;
        listOf(track, state).push_back(t);
        if (state == kTracked) track.trackedRuns.push_back(static_cast<std::uint32_t>(index));
    }

    ObservationScan& scan_;
    const ScanOptions& options_;
    std::array<int, kSystemCount*(kMaxPrn + 1)> lookup_;
    std::vector<Live> live_;
    std::vector<int> active_; ///< satellites tracked at the previous epoch
};

void reset(ObservationScan& scan, const std::string& name)
{
    scan = ObservationScan{};
    scan.fileName = name;
}

// When the header cannot be used, the scan is reset so it holds no partial tracks, and the failure
// reads InvalidHeader. On success, finish sorts the satellites and, for RINEX only, fills the slot
// counts.
bool scanSource(ByteSource& source, const std::string& name, ObservationScan& scan, const ScanOptions& options,
                ScanFailure* failure, std::string* error)
{
    ScanBuilder builder(scan, options);
    bool rinex = false;
    std::string why;
    if (!readObservations(source, builder, name, scan.header, scan.info, &rinex, &why)) {
        reset(scan, name);
        if (failure != nullptr) *failure = ScanFailure::InvalidHeader;
        if (error != nullptr) *error = why;
        return false;
    }
    builder.finish(rinex);
    scan.loaded = true;
    if (failure != nullptr) *failure = ScanFailure::None;
    return true;
}

} // namespace

// Binary search that requires the satellites to be sorted by id, as finish leaves them.
const SatelliteTrack* ObservationScan::find(SatelliteId id) const
{
    auto it = std::lower_bound(satellites.begin(), satellites.end(), id,
                               [](const SatelliteTrack& t, SatelliteId v) { return t.id < v; });
    return it != satellites.end() && it->id == id ? &*it : nullptr;
}

bool ObservationScan::trackedAt(const SatelliteTrack& track, std::size_t epoch)
{
    // Runs alternate start and end indexes: the number of entries not after
    // `epoch` is odd exactly when the epoch lies inside a run.
    auto it = std::upper_bound(track.trackedRuns.begin(), track.trackedRuns.end(), static_cast<std::uint32_t>(epoch));
    // Example: with runs [3, 7], epoch 3 or 5 leaves one entry at or before it (odd, tracked),
    // while epoch 7 leaves two (even, not tracked).
    return ((it - track.trackedRuns.begin()) & 1) != 0;
}

std::vector<double> closedIntervals(const std::vector<double>& intervals, double lastEpoch)
{
    std::vector<double> closed = intervals;
    // An odd length means the last interval is still open; it is closed at lastEpoch. For example,
    // [10, 20, 30] with lastEpoch 50 becomes [10, 20, 30, 50].
    if (closed.size() % 2 == 1) closed.push_back(lastEpoch);
    return closed;
}

bool scanObservationBytes(std::string_view bytes, const std::string& name, ObservationScan& scan,
                          const ScanOptions& options, ScanFailure* failure, std::string* error)
{
    reset(scan, name);
    ByteSource source(bytes);
    return scanSource(source, name, scan, options, failure, error);
}

bool scanObservationFile(const std::string& path, ObservationScan& scan, const ScanOptions& options,
                         ScanFailure* failure, std::string* error)
{
    // The scan is cleared before opening, so a failure to open leaves an empty scan that carries
    // the path.
    reset(scan, path);
    std::uint64_t size = 0;
    std::string why;
    const int fd = openObservationFile(path, size, why);
    if (fd < 0) {
        if (failure != nullptr) *failure = ScanFailure::CannotOpen;
        if (error != nullptr) *error = why;
        return false;
    }
    ByteSource source(fd, size);
    // The descriptor is closed whatever the result of the scan.
    const bool ok = scanSource(source, path, scan, options, failure, error);
    ::close(fd);
    return ok;
}

int openObservationFile(const std::string& path, std::uint64_t& size, std::string& error)
{
    // O_NONBLOCK keeps open() from waiting on a FIFO that has no writer; fstat then rejects
    // anything that is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = formatC(decoderErrorFormat(kFileNotFound), "Observation ", shortPath(path).c_str()) + ": " +
                std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + ": not a regular file";
        return -1;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxObservationFileBytes) {
        ::close(fd);
        // The limit is shown in GiB by shifting right by 30 bits.
        error = path + ": larger than " + std::to_string(kMaxObservationFileBytes >> 30) + " GiB";
        return -1;
    }
    ::fcntl(fd, F_SETFL, 0); // blocking reads from here on
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

bool readObservations(ByteSource& source, RecordSink& sink, const std::string& name, ObservationHeader& header,
                      FileInfo& info, bool* rinex, std::string* error)
{
    // Only the first line's label decides the format; a source that does not look like RINEX goes
    // to the native reader.
    const bool isRinex = looksLikeRinex(source.peek(256));
    if (rinex != nullptr) *rinex = isRinex;
    return isRinex ? readRinex(source, sink, name, header, info, error)
                   : readNative(source, sink, name, header, info, error);
}

} // namespace sondrel
