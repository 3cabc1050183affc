// The converter to the native observation format: every observation epoch of
// the input with its satellites' values, under one set of type lists (every
// type code any system of the input has, in list and code order).
#include "sondrel/native_format.h"

#include "c_format.h"
#include "little_endian.h"
#include "observation_file.h"
#include "sondrel/decoder_errors.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unistd.h>

namespace sondrel {
namespace native {

// Builds the header image field by field in little-endian order, then writes each of the three
// type lists as a 16-bit count followed by exactly kMaxListTypes code bytes. A list longer than
// kMaxListTypes keeps only its first kMaxListTypes codes, and the count written matches that cut.
std::string encodeHeader(const ObservationHeader& h)
{
    std::string out;
    out.reserve(kHeaderBytes);
    out.append(h.idCode, 8);
    le::putU16(out, static_cast<std::uint16_t>(h.recordLength));
    for (double x : h.position) le::putF64(out, x);
    for (float e : h.eccentricity) le::putF32(out, e);
    le::putU16(out, static_cast<std::uint16_t>(h.gpsWeek));
    le::putF64(out, h.firstSeconds);
    le::putF64(out, h.lastSeconds);
    le::putF32(out, h.interval);
    for (std::uint16_t n : h.epochsTracked) le::putU16(out, n);
    for (const auto& list : h.typeLists) {
        const std::size_t count = std::min<std::size_t>(list.size(), kMaxListTypes);
        le::putU16(out, static_cast<std::uint16_t>(count));
        // Slots past `count` are written as zero bytes, so every list takes the same width
        // whatever its length.
        for (std::size_t i = 0; i < kMaxListTypes; ++i) out += i < count ? static_cast<char>(list[i]) : '\0';
    }
    // Pads the rest with zeros so the result is exactly kHeaderBytes long; the resize would also
    // drop anything beyond that length.
    out.resize(kHeaderBytes, '\0');
    return out;
}

} // namespace native

namespace {

/// Epoch records gathered before a write [bytes].
constexpr std::size_t kWriteBlock = std::size_t(1) << 20;

// A RecordSink that appends one native epoch record per input epoch to an in-memory buffer and
// writes it to `out` in blocks. Alongside, it keeps the first and last times, the smallest forward
// step and per-slot tracked counts, so that finalHeader can describe the written data once reading
// has ended.
class NativeWriter final : public RecordSink {
public:
    NativeWriter(std::FILE* out, const ScanOptions& options) : out_(out), options_(options) {}

    // Makes the reader fill record.values, which epoch() copies into the native columns.
    bool wantsValues() const override { return true; }

    void header(const ObservationHeader& header, const FileInfo&, const std::vector<SystemTypes>& types) override
    {
        // Only the first header event fixes the columns, so every record in the output has the
        // same column count even when a later header changes the type lists. std::set orders by
        // list, then code. For example, GPS codes (1,0),(0,0) and Galileo codes (0,4),(0,0) give
        // the columns (0,0),(0,4),(1,0).
        if (!haveLayout_) {
            // One column per (list, code) that any system has, lists in order.
            std::set<std::pair<int, int>> pairs;
            for (const SystemTypes& t : types)
                for (const TypeCode& c : t.codes)
                    if (c.list >= 0) pairs.insert({c.list, c.code});
            columns_.assign(pairs.begin(), pairs.end());
            for (int k = 0; k < 3; ++k) header_.typeLists[static_cast<std::size_t>(k)].clear();
            for (const auto& [list, code] : columns_)
                header_.typeLists[static_cast<std::size_t>(list)].push_back(static_cast<std::uint8_t>(code));
            haveLayout_ = true;
        }
        // The header events of the input move the position: the last one holds.
        for (int i = 0; i < 3; ++i) header_.position[i] = header.position[i];
        for (int i = 0; i < 3; ++i) header_.eccentricity[i] = header.eccentricity[i];
        header_.interval = header.interval;
        // Which column of each system's observations fills each native column.
        sources_.assign(types.size(), {});
        for (std::size_t s = 0; s < types.size(); ++s) {
            std::vector<int>& from = sources_[s];
            from.assign(columns_.size(), -1);
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                for (std::size_t k = 0; k < types[s].codes.size(); ++k) {
                    const TypeCode& t = types[s].codes[k];
                    if (t.list == columns_[c].first && t.code == columns_[c].second) {
                        from[c] = static_cast<int>(k);
                        break;
                    }
                }
            }
        }
    }

    void epoch(const EpochRecord& record) override
    {
        // A record whose time is not finite is dropped and does not count as an epoch.
        if (!std::isfinite(record.time)) return;
        if (epochs_ == 0) {
            // The week of the first kept epoch is the reference for all written seconds. For
            // example, a time of 2*604800+3600 gives week 2 and 3600 s; an epoch in the following
            // week is written as more than 604800 s.
            week_ = std::floor(record.time / 604800.0);
            first_ = record.time;
        }
        // Only forward steps count, so repeated or earlier times never shrink smallestStep_.
        if (epochs_ > 0 && record.time > last_) {
            const double step = record.time - last_;
            if (smallestStep_ <= 0 || step < smallestStep_) smallestStep_ = step;
        }
        last_ = std::max(last_, record.time);
        first_ = std::min(first_, record.time);
        ++epochs_;

        std::vector<const SatelliteState*> kept;
        for (const SatelliteState& s : record.satellites) {
            // A satellite without a native number is dropped. leftOut_ makes sure each such label
            // is reported only once.
            if (nativeNumber(s.id) == 0) {
                if (leftOut_.insert(s.id.label()).second && options_.messages)
                    options_.messages("satellite " + s.id.label() + " has no native number: left out");
                continue;
            }
            // The satellite count is stored in one byte, so only the first 255 kept satellites are
            // written.
            if (kept.size() == 255) break;
            kept.push_back(&s);
        }
        // Record layout: f64 seconds of the week, a flag byte and a count byte. Then, per
        // satellite, a u16 number, followed by an f64 value and a flag byte for every native
        // column.
        le::putF64(buffer_, record.time - week_ * 604800.0);
        buffer_ += static_cast<char>(record.flag);
        buffer_ += static_cast<char>(kept.size());
        for (const SatelliteState* s : kept) {
            const int number = nativeNumber(s->id);
            le::putU16(buffer_, static_cast<std::uint16_t>(number));
            // Only numbers up to kScanSlots are counted; numbers start at 1 because 0 was filtered
            // out above.
            if (number <= kScanSlots) ++tracked_[static_cast<std::size_t>(number - 1)];
            const std::vector<int>& from = sources_[static_cast<std::size_t>(systemIndex(s->id.system))];
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                ObservationValue v;
                const int k = from.empty() ? -1 : from[c];
                // A column the system lacks, or one beyond the satellite's valueCount, stays a
                // default ObservationValue.
                if (k >= 0 && static_cast<std::uint32_t>(k) < s->valueCount) v = record.values[s->firstValue + static_cast<std::uint32_t>(k)];
                // An absent value is written as 0.0.
                le::putF64(buffer_, v.present ? v.value : 0.0);
                buffer_ += static_cast<char>(v.flag);
            }
        }
        if (buffer_.size() >= kWriteBlock) flush();
    }

    void message(const std::string& text) override
    {
        if (options_.messages) options_.messages(text);
    }
    void progress(std::uint64_t done, std::uint64_t total) override
    {
        if (options_.progress) options_.progress(done, total);
    }

    bool flush()
    {
        // A write error stays set in failed_. The buffer is cleared either way, so its memory does
        // not keep growing after a failure.
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) failed_ = true;
        buffer_.clear();
        return !failed_;
    }

    /// @brief The header of what was written.
    ObservationHeader finalHeader() const
    {
        // Position, eccentricities, interval and type lists come from the last header event. The
        // times are relative to week_, and both are 0 when no epoch was kept.
        ObservationHeader h = header_;
        std::copy(std::begin(native::kIdCode), std::end(native::kIdCode), h.idCode);
        h.recordLength = native::kHeaderBytes;
        h.gpsWeek = static_cast<std::int16_t>(week_);
        h.firstSeconds = epochs_ > 0 ? first_ - week_ * 604800.0 : 0;
        h.lastSeconds = epochs_ > 0 ? last_ - week_ * 604800.0 : 0;
        // The negated test also catches a NaN interval. Without a positive header interval, the
        // smallest observed step is used instead.
        if (!(h.interval > 0) && smallestStep_ > 0) h.interval = static_cast<float>(smallestStep_);
        for (int i = 0; i < kScanSlots; ++i)
            h.epochsTracked[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(std::min<std::int64_t>(tracked_[static_cast<std::size_t>(i)], 65535));
        return h;
    }

    std::int64_t epochs() const { return epochs_; }
    bool failed() const { return failed_; }

private:
    std::FILE* out_;
    const ScanOptions& options_;
    bool haveLayout_ = false;
    std::vector<std::pair<int, int>> columns_;   // (list, code) of each native column
    std::vector<std::vector<int>> sources_;      // per system: its column for each native column
    ObservationHeader header_;
    std::string buffer_;
    double week_ = 0;
    double first_ = 0;
    // Starts far below any time, so the first epoch's std::max sets it.
    double last_ = -1e300;
    // 0 means that no forward step has been seen yet.
    double smallestStep_ = 0;
    std::int64_t epochs_ = 0;
    std::array<std::int64_t, kScanSlots> tracked_{};
    std::set<std::string> leftOut_;
    bool failed_ = false;
};

} // namespace

// Opens the input and writes a zeroed placeholder header. It then streams every record through
// NativeWriter, flushes, seeks back to offset 0 and writes the real header. Commit is reached only
// when every step before it succeeded. An input without a kept epoch is an error.
bool convertToNative(const std::string& input, const std::string& output, const ScanOptions& options,
                     std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    std::uint64_t size = 0;
    std::string why;
    const int fd = openObservationFile(input, size, why);
    if (fd < 0) return fail(why);
    // Closes the input descriptor on every return path.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    platform::AtomicFileWriter writer(output);
    if (!writer.open(&why))
        return fail(formatC(decoderErrorFormat(kCannotWrite), "Kestrava ", shortPath(output).c_str()) + ": " + why);
    std::FILE* out = writer.stream();
    // Space for the header is reserved first because its times, interval and tracked counts are
    // known only after the last epoch.
    const std::string placeholder(native::kHeaderBytes, '\0');
    if (std::fwrite(placeholder.data(), 1, placeholder.size(), out) != placeholder.size())
        return fail(formatC(decoderErrorFormat(kWriteError), "Kestrava ", shortPath(output).c_str()));

    NativeWriter sink(out, options);
    ByteSource source(fd, size);
    ObservationHeader header;
    FileInfo info;
    if (!readObservations(source, sink, input, header, info, nullptr, &why)) return fail(why);
    if (sink.epochs() == 0) return fail(input + ": no observation epochs to convert");
    const std::string bytes = native::encodeHeader(sink.finalHeader());
    // The flush must come before the seek so the last buffered records land at the end of the
    // file, not over the header.
    if (!sink.flush() || std::fseek(out, 0, SEEK_SET) != 0 || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
        return fail(formatC(decoderErrorFormat(kWriteError), "Kestrava ", shortPath(output).c_str()));
    if (!writer.commit(&why))
        return fail(formatC(decoderErrorFormat(kWriteError), "Kestrava ", shortPath(output).c_str()) + ": " + why);
    return true;
}

} // namespace sondrel
