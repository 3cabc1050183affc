/*
 * Reads the native binary observation format: a fixed-size header, then records of a time, a flag,
 * a satellite count and, per satellite, a number and one 9-byte value-and-flag entry per planned
 * column. decodeNativeHeader copies the header fields, validateNativeHeader checks them and
 * reports each problem through a callback, and readNative runs both before passing the header and
 * then each epoch or event to a RecordSink. A header problem returns false. A damaged record is
 * reported as inconsistent and ends the loop, but the function still returns true.
 */
#include "native_reader.h"

#include "c_format.h"
#include "little_endian.h"
#include "sondrel/decoder_errors.h"
#include "sondrel/native_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sondrel {
namespace {

// Bounds that validateNativeHeader holds the header against; a value outside them makes the header
// invalid but does not stop the remaining checks.
constexpr double kMinPositionNorm = 5.3e6;
constexpr double kMaxPositionNorm = 2.7e7;
constexpr double kMaxEccentricityNorm = 1e7;
constexpr int kMaxWeek = 2500;
constexpr double kMinFirstSeconds = -800000.0;
constexpr double kMaxLastSeconds = 1.6e6;
constexpr double kMaxInterval = 800000.0;
/// Tracking errors reported one by one before the rest are summed up.
constexpr int kReportedTrackingErrors = 4;

/// The Part's messages end in a character argument: the line end, removed again
/// because every message is handed on as one line.
constexpr char kLineEnd = '\n';

// Trailing line feeds are stripped, so the same text can also be printed as a line of its own.
std::string oneLine(std::string text)
{
    while (!text.empty() && text.back() == kLineEnd) text.pop_back();
    return text;
}

// Stops at the first NUL or after all 8 bytes, and shows each non-printable byte as '?', so a
// damaged id still gives a readable message.
std::string printableId(const char (&id)[8])
{
    std::string text;
    for (char c : id) {
        if (c == '\0') break;
        text += (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) ? c : '?';
    }
    return text;
}

} // namespace

bool decodeNativeHeader(std::string_view bytes, ObservationHeader& header)
{
    // Too few bytes means nothing is decoded and header is left unchanged.
    if (bytes.size() < static_cast<std::size_t>(native::kHeaderBytes)) return false;
    const char* p = bytes.data();
    std::memcpy(header.idCode, p, 8);
    header.recordLength = le::i16(p + native::kOffsetRecordLength);
    for (int i = 0; i < 3; ++i) header.position[i] = le::f64(p + native::kOffsetPosition + 8 * i);
    for (int i = 0; i < 3; ++i) header.eccentricity[i] = le::f32(p + native::kOffsetEccentricity + 4 * i);
    header.gpsWeek = le::i16(p + native::kOffsetWeek);
    header.firstSeconds = le::f64(p + native::kOffsetFirst);
    header.lastSeconds = le::f64(p + native::kOffsetLast);
    header.interval = le::f32(p + native::kOffsetInterval);
    for (int i = 0; i < kScanSlots; ++i) header.epochsTracked[static_cast<std::size_t>(i)] = le::u16(p + native::kOffsetTracked + 2 * i);
    bool readable = true;
    for (int list = 0; list < 3; ++list) {
        const char* l = p + native::kOffsetLists + native::kListBytes * list;
        int count = le::u16(l);
        auto& codes = header.typeLists[static_cast<std::size_t>(list)];
        codes.clear();
        // An oversized count empties that list and marks the header unreadable, but the other
        // lists and fields are still decoded.
        if (count > native::kMaxListTypes) {
            readable = false;
            count = 0;
        }
        for (int i = 0; i < count; ++i) codes.push_back(static_cast<std::uint8_t>(l[2 + i]));
    }
    return readable;
}

bool validateNativeHeader(const ObservationHeader& h, const std::function<void(const std::string&)>& message)
{
    bool valid = true;
    // Every check runs, so the callback receives all problems, not only the first.
    auto fail = [&](std::string text) {
        valid = false;
        if (message) message(oneLine(std::move(text)));
    };
    if (std::memcmp(h.idCode, native::kIdCode, 8) != 0)
        fail(formatC("id_code\"%s\" != \"kestrava\"%c", printableId(h.idCode).c_str(), kLineEnd));
    if (h.recordLength != native::kHeaderBytes) fail(formatC("record_length %d != 432%c", h.recordLength, kLineEnd));

    const double* x = h.position;
    if (!std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(x[2]))
        fail(formatC("header position %g %g %g invalid%c", x[0], x[1], x[2], kLineEnd));
    const double norm = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    // Written as a negated range test so that a NaN norm fails too.
    if (!(norm >= kMinPositionNorm && norm <= kMaxPositionNorm))
        fail(formatC("header position norm invalid: %g <= %g <= %g needed%c", kMinPositionNorm, norm, kMaxPositionNorm,
                     kLineEnd));

    const double e[3] = {h.eccentricity[0], h.eccentricity[1], h.eccentricity[2]};
    if (!std::isfinite(e[0]) || !std::isfinite(e[1]) || !std::isfinite(e[2]))
        fail(formatC("eccentricities %g %g %g invalid%c", e[0], e[1], e[2], kLineEnd));
    const double eNorm = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    if (!(eNorm < kMaxEccentricityNorm)) fail(formatC("eccentricity norm %g > %g%c", eNorm, kMaxEccentricityNorm, kLineEnd));

    if (h.gpsWeek < 0 || h.gpsWeek > kMaxWeek) fail(formatC("GPS week %d invalid%c", h.gpsWeek, kLineEnd));
    if (!(h.firstSeconds >= kMinFirstSeconds) || !(h.lastSeconds < kMaxLastSeconds) || !(h.lastSeconds >= h.firstSeconds))
        fail(formatC("GPS seconds %g...%g invalid%c", h.firstSeconds, h.lastSeconds, kLineEnd));
    const double interval = h.interval;
    if (!(interval > 0 && interval < kMaxInterval)) fail(formatC("Interval %g invalid%c", interval, kLineEnd));

    // With no type list there are no columns to read, so the checks stop here.
    if (h.typeLists[0].empty() && h.typeLists[1].empty() && h.typeLists[2].empty()) {
        fail(formatC("Nothing tracked%c", kLineEnd));
        return false;
    }

    // A slot cannot have been tracked at more epochs than the span holds. The
    // test needs a span and an interval: without them (reported above) there is
    // no limit to hold the counts against.
    if (!(interval > 0) || !(h.lastSeconds >= h.firstSeconds) || !std::isfinite(h.lastSeconds - h.firstSeconds))
        return valid;
    // For example, first 0, last 86370 and interval 30 give 2879 + 100 = 2979, so a slot tracked
    // 3000 times fails.
    const double limit = (h.lastSeconds - h.firstSeconds) / interval + 100.0;
    int errors = 0;
    for (int slot = 0; slot < kScanSlots; ++slot) {
        const int count = h.epochsTracked[static_cast<std::size_t>(slot)];
        if (!(double(count) > limit)) continue;
        ++errors;
        const int number = slot + 1;
        // Slots are numbered from 1 in messages. The first four over the limit each get a message,
        // the fifth gets a summary line, and later ones only clear valid.
        if (errors <= kReportedTrackingErrors) {
            // The limit is capped at 2e9 before the int cast, so a huge span still prints as a
            // value an int can hold.
            fail(formatC("Sat %s %2d tracked %d > %d, invalid delta_time ?%c", nativeSystemName(number),
                         nativeNumberInSystem(number), count, static_cast<int>(std::min(limit, 2e9)), kLineEnd));
        } else if (errors == kReportedTrackingErrors + 1) {
            fail(formatC("More tracking errors...%c", kLineEnd));
        } else {
            valid = false;
        }
    }
    return valid;
}

bool readNative(ByteSource& source, RecordSink& sink, const std::string& fileName, ObservationHeader& header,
                FileInfo& info, std::string* error)
{
    const std::string file = shortPath(fileName);
    // Builds the bad-header text with the shortened file name and an optional reason, and always
    // returns false.
    auto badHeader = [&](const char* why) {
        if (error != nullptr) {
            *error = formatC(decoderErrorFormat(kBadHeader), "Kestrava ", file.c_str());
            if (why != nullptr) *error += std::string(": ") + why;
        }
        return false;
    };
    char bytes[native::kHeaderBytes];
    if (!source.read(bytes, sizeof bytes)) return badHeader("shorter than a header");
    const bool readable = decodeNativeHeader(std::string_view(bytes, sizeof bytes), header);
    const bool valid = validateNativeHeader(header, [&](const std::string& m) { sink.message(m); });
    if (!readable) sink.message("type list of more than 16 types");
    // Problems found by validation were already sent to the sink one by one; error gets only the
    // summary.
    if (!readable || !valid) return badHeader("invalid header");
    header.recordLength = native::kHeaderBytes;

    info.format = "native";
    info.version = 0;
    info.timeSystem = "GPS";
    info.fileSystem = 'M';
    const ColumnPlan plan = planFromHeader(header);
    // Every system gets the same plan, since the header holds one set of type lists.
    std::vector<SystemTypes> types(kSystemCount);
    for (SystemTypes& t : types) t.plan = plan;
    sink.header(header, info, types);

    const int columns = plan.columns();
    // With 4 columns a satellite takes 2 + 4 × 9 = 38 bytes: its number, then an 8-byte value and
    // a flag byte per column.
    const std::size_t satelliteBytes = 2 + 9 * static_cast<std::size_t>(columns);
    // Week 2000 starts at 2000 × 604800 = 1209600000 s, so a record at 3600 s gets time
    // 1209603600.
    const double weekStart = double(header.gpsWeek) * 604800.0;
    const bool wantsValues = sink.wantsValues();
    EpochRecord record;
    // The satellite count is one byte, so 255 satellites is the most a record holds; the buffer is
    // sized for that once.
    std::vector<char> buffer(satelliteBytes * 255);
    std::uint64_t nextProgress = 0;
    auto inconsistent = [&](const char* why) {
        sink.message(formatC(decoderErrorFormat(kFileInconsistent), "Kestrava ", file.c_str()) + ": " + why +
                     formatC(" at byte %llu", static_cast<unsigned long long>(source.position())));
    };
    for (;;) {
        // Reports progress about every 8 MiB, plus once more after the loop.
        if (source.position() >= nextProgress) {
            sink.progress(source.position(), source.size());
            nextProgress = source.position() + (std::uint64_t(8) << 20);
        }
        if (source.position() >= source.size()) break;
        char head[native::kRecordHeadBytes];
        if (!source.read(head, sizeof head)) {
            inconsistent("incomplete epoch record");
            break;
        }
        const double seconds = le::f64(head);
        const int flag = static_cast<unsigned char>(head[8]);
        const int count = static_cast<unsigned char>(head[9]);
        const std::size_t bytesOfSatellites = satelliteBytes * static_cast<std::size_t>(count);
        // All satellite bytes are read before the flag is checked, so an event's satellites are
        // consumed too.
        if (!source.read(buffer.data(), bytesOfSatellites)) {
            inconsistent("incomplete epoch record");
            break;
        }
        // Flags above 6 are unknown; flags 0, 1 and 6 also need a finite time, which the other
        // event flags do not.
        if (flag > 6 || ((flag <= 1 || flag == 6) && !std::isfinite(seconds))) {
            inconsistent("unreadable epoch record");
            break;
        }
        if (flag >= 2) {
            sink.event(flag);
            continue;
        }
        record.time = weekStart + seconds;
        record.flag = flag;
        record.satellites.clear();
        record.values.clear();
        for (int i = 0; i < count; ++i) {
            const char* s = buffer.data() + satelliteBytes * static_cast<std::size_t>(i);
            const std::optional<SatelliteId> id = fromNativeNumber(le::u16(s));
            // A number fromNativeNumber does not map is dropped; its bytes were already read, so
            // the next satellite still lines up.
            if (!id) continue;
            SatelliteState state;
            state.id = *id;
            bool code[3] = {false, false, false};
            bool phase[3] = {false, false, false};
            if (wantsValues) {
                state.firstValue = static_cast<std::uint32_t>(record.values.size());
                state.valueCount = static_cast<std::uint32_t>(columns);
            }
            for (int c = 0; c < columns; ++c) {
                const char* v = s + 2 + 9 * c;
                const double value = le::f64(v);
                const std::uint8_t flagByte = static_cast<std::uint8_t>(v[8]);
                if (wantsValues) {
                    ObservationValue o;
                    o.value = value;
                    o.flag = flagByte;
                    // A zero counts as a blank field.
                    o.present = value != 0;
                    record.values.push_back(o);
                }
                const std::uint8_t role = plan.roles[static_cast<std::size_t>(c)];
                if (role & kPhase) {
                    // Any nonzero flag on a phase column means loss of lock, even when its value
                    // is zero.
                    if (flagByte != 0) state.lossOfLock = true;
                    // A flag byte of 255 keeps the phase from counting as present.
                    if (value != 0 && flagByte <= 254) {
                        if (role & kPhaseL1) phase[0] = true;
                        if (role & kPhaseL2) phase[1] = true;
                        if (role & kPhaseL5) phase[2] = true;
                    }
                } else if (value > 0) {
                    if (role & kCodeL1) code[0] = true;
                    if (role & kCodeL2) code[1] = true;
                    if (role & kCodeL5) code[2] = true;
                }
            }
            // A band counts only when both its code and its phase were seen, for example an L1
            // code with no L1 phase leaves l1 false.
            state.l1 = code[0] && phase[0];
            state.l2 = code[1] && phase[1];
            state.l5 = code[2] && phase[2];
            record.satellites.push_back(state);
        }
        sink.epoch(record);
    }
    // A read error from the source is reported as an inconsistency, but the epochs already passed
    // on stay valid.
    if (!source.failed().empty()) inconsistent(source.failed().c_str());
    sink.progress(source.position(), source.size());
    return true;
}

} // namespace sondrel
