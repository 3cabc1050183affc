#include "almanac_readers.h"

#include "text_reading.h"

#include "sitavo/almanac_file.h"
#include "sitavo/delimited_file.h"
#include "sitavo/geodesy.h"
#include "sitavo/almanac_import.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

namespace sitavo::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;           // semicircles to radians
constexpr double kSecondsToNanoseconds = 1e9;             // af0 [s] -> [ns], af1 [s/s] -> [ns/s]
constexpr double kMilliDegPerSToRadPerS = 1.7453292519943296e-5;
constexpr double kSbasHeightM = 36000000.0;               // nominal height of the SBAS satellites [m]
constexpr int kFirstSbasPrn = 120;
constexpr int kLastSbasPrn = 138;
constexpr double kHalfWeekS = 302400.0;
constexpr int kWeeksPerCycle = 1024;                      // 10-bit week numbers roll over here
constexpr std::size_t kYumaValueColumn = 27;              // values start at the 28th character
constexpr std::size_t kSsfMaxPayload = 8192;
constexpr std::size_t kSsfAlmanacPayload = 41;
constexpr int kSsfAlmanacType = 73;
constexpr int kFirstQzssPrn = 193;                        // J01 (IS-QZSS-PNT: PRN 193..202)

std::int32_t applyWeekRule(std::int32_t week)
{
    return week < 500 ? week + 1024 : week;
}

bool validIndex(long long index)
{
    return index >= 0 && index < kSatTableSize;
}

std::string_view skipBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n' ||
                          s.front() == '\v' || s.front() == '\f'))
        s.remove_prefix(1);
    return s;
}

} // namespace

void finishRecords(ImportBuffer& buffer)
{
    for (int i = 1; i < kSatTableSize; ++i) {
        if (!buffer.isPresent(i)) continue;
        AlmanacRecord& r = buffer[i];
        if (r.health != 0)
            r.index = -i;
        else
            r.used = 1;
        r.semiMajorAxis *= r.semiMajorAxis;
    }
}

std::int32_t placeTenBitWeek(long long week, long long currentWeek)
{
    const long long w = clampToInt32(week);
    return clampToInt32(currentWeek - ((currentWeek - w + 1) % kWeeksPerCycle) + 1);
}

// ---------------------------------------------------------------------------
// SBAS list: "name PRN longitude[E|W]" per line, ';' starts a comment line.
int readSbasList(std::string_view bytes, ImportBuffer& buffer)
{
    const std::string text = textModeView(bytes);
    LineReader reader(text);
    std::string_view line;
    while (reader.nextTrimmed(line)) {
        if (!line.empty() && line.front() == ';') continue;
        std::string_view rest = skipBlanks(line);
        std::size_t nameEnd = 0;
        while (nameEnd < rest.size() && !std::isspace(static_cast<unsigned char>(rest[nameEnd]))) ++nameEnd;
        if (nameEnd == 0) continue;
        const std::string_view name = rest.substr(0, nameEnd);
        rest = skipBlanks(rest.substr(nameEnd));
        long long prn = 0;
        std::size_t used = 0;
        if (!readInt(rest, 10, prn, &used)) continue;
        rest = rest.substr(used);
        double longitudeDeg = 0;
        if (!readDouble(rest, longitudeDeg, &used)) continue;
        rest = rest.substr(used);
        // The hemisphere letter follows the longitude, with or without blanks between.
        rest = skipBlanks(rest);
        const char hemisphere = rest.empty() ? '\0' : rest.front();
        if (prn < kFirstSbasPrn || prn > kLastSbasPrn) return readcode::kBadFormat;
        if (!std::isfinite(longitudeDeg)) return readcode::kBadFormat;
        if (hemisphere == 'W' || hemisphere == 'w') longitudeDeg = -longitudeDeg;

        const int index = static_cast<int>(prn);
        AlmanacRecord& r = buffer[index];
        r = AlmanacRecord();
        r.index = index;
        const std::size_t n = std::min(name.size(), sizeof r.sbasName - 1);
        std::memcpy(r.sbasName, name.data(), n);
        r.sbasName[n] = '\0';
        const Ecef p = geodeticToEcef(0.0, longitudeDeg, kSbasHeightM);
        r.sbasX = p.x;
        r.sbasY = p.y;
        r.sbasZ = p.z;
        r.sbasHeight = kSbasHeightM;
        r.used = 1;
    }
    return readcode::kOk;
}

// ---------------------------------------------------------------------------
// Morvel binary almanac: 32 records of 70 bytes, big-endian.
int readMorvel(std::string_view bytes, ImportBuffer& buffer)
{
    if (bytes.size() != kMorvelFileSize) return readcode::kWrongSize;
    const ByteView file(bytes);
    for (int s = 0; s < kBinarySatellites; ++s) {
        const ByteView rec = file.sub(static_cast<std::size_t>(s) * kMorvelRecordSize, kMorvelRecordSize);
        const float eccentricity = rec.f32be(0);
        if (eccentricity == 0.0f) continue;
        const int index = s + 1;
        AlmanacRecord& r = buffer[index];
        r.index = index;
        r.eccentricity = eccentricity;
        r.referenceTime = static_cast<std::int32_t>(rec.u32be(4));
        r.inclination = double(rec.f32be(8)) * kPi;
        r.rateOfRightAscension = double(rec.f32be(12)) * kPi;
        r.health = static_cast<std::int16_t>(rec.u16be(16));
        r.semiMajorAxis = rec.f64be(18);
        r.rightAscension = rec.f64be(26) * kPi;
        r.argumentOfPerigee = rec.f64be(34) * kPi;
        r.meanAnomaly = rec.f64be(42) * kPi;
        r.clockBias = rec.f32be(50);
        r.clockDrift = rec.f32be(54);
        const int low = rec.u16be(60);
        const int high = static_cast<std::int16_t>(rec.u16be(62));
        r.week = applyWeekRule(low + 256 * (high / 256));
    }
    finishRecords(buffer);
    return readcode::kOk;
}

// ---------------------------------------------------------------------------
// Quintrel text almanac: a header line whose 11th character is a digit and
// starts with the satellite number, then one value per line.
int readQuintrel(std::string_view bytes, ImportBuffer& buffer, bool strict)
{
    const std::string text = textModeView(bytes);
    LineReader reader(text);
    std::string_view line;
    for (;;) {
        bool found = false;
        while (reader.nextTrimmed(line)) {
            if (line.size() > 10 && std::isdigit(static_cast<unsigned char>(line[10]))) {
                found = true;
                break;
            }
        }
        if (!found) break;
        long long number = 0;
        readInt(line, 10, number);

        constexpr int kValues = 12;
        std::array<double, kValues> v{};
        long long health = 0;
        for (int i = 0; i < kValues; ++i) {
            if (!reader.nextTrimmed(line)) return readcode::kBadFormat;
            if (strict && !isSingleNumber(line)) return readcode::kBadFormat;
            const bool ok = i == 0 ? readInt(line, 16, health) : readDouble(line, v[static_cast<std::size_t>(i)]);
            if (!ok) return readcode::kBadFormat;
        }
        reader.nextTrimmed(line); // the line after each block is not read

        std::int32_t week = 0;
        if (!truncateToInt(v[11], week)) return readcode::kBadFormat;
        if (!validIndex(number)) continue;
        const int index = static_cast<int>(number);
        AlmanacRecord& r = buffer[index];
        r.index = index;
        r.health = static_cast<std::int32_t>(static_cast<std::uint32_t>(health));
        r.eccentricity = v[1];
        r.semiMajorAxis = v[2];
        r.rightAscension = v[3] * kDegToRad;
        r.argumentOfPerigee = v[4] * kDegToRad;
        r.meanAnomaly = v[5] * kDegToRad;
        r.referenceTime = v[6];
        r.inclination = v[7] * kDegToRad;
        r.rateOfRightAscension = v[8] * kMilliDegPerSToRadPerS;
        r.clockBias = v[9];
        r.clockDrift = v[10];
        r.week = applyWeekRule(week);
    }
    finishRecords(buffer);
    return readcode::kOk;
}

// ---------------------------------------------------------------------------
// NovAtel ASCII: "$ALMA" lines of exactly 17 comma-separated fields.
int readNovatel(std::string_view bytes, ImportBuffer& buffer)
{
    constexpr std::size_t kAlmaFields = 17;
    CDelimitedFile file(bytes);
    while (file.readLine()) {
        const std::vector<std::string>& f = file.fields();
        if (f.size() != kAlmaFields) continue;
        if (lowerCase(f[0]) != "$alma") continue;
        long long prn = 0;
        readInt(f[1], 10, prn);
        if (!validIndex(prn)) continue;
        auto real = [&](std::size_t k) {
            double x = 0;
            readDouble(f[k], x);
            return x;
        };
        auto integer = [&](std::size_t k) {
            long long x = 0;
            readInt(f[k], 10, x);
            return clampToInt32(x);
        };
        const int index = static_cast<int>(prn);
        AlmanacRecord& r = buffer[index];
        r.health = integer(16);
        r.index = r.health != 0 ? -index : index;
        r.used = r.health == 0 ? 1 : 0;
        r.eccentricity = real(2);
        r.referenceTime = real(3);
        r.week = applyWeekRule(integer(4));
        r.rateOfRightAscension = real(5);
        r.rightAscension = real(6);
        r.argumentOfPerigee = real(7);
        r.meanAnomaly = real(8);
        r.clockBias = real(9) * kSecondsToNanoseconds;
        r.clockDrift = real(10) * kSecondsToNanoseconds;
        r.semiMajorAxis = real(12);
        r.inclination = real(13);
    }
    return readcode::kOk;
}

// ---------------------------------------------------------------------------
// Korvex ".eph": 4-byte header ('t', -, -, 3), then a block of 10752 bytes whose
// 32 records of 336 bytes start 48 bytes in; 64-bit floats, little-endian.
int readKorvex(std::string_view bytes, ImportBuffer& buffer)
{
    const ByteView file(bytes);
    if (!file.has(0, kKorvexHeaderSize) || file.u8(0) != 't' || file.u8(3) != 3) return readcode::kBadFormat;
    if (!file.has(kKorvexHeaderSize, kKorvexBlockSize)) return readcode::kBadFormat; // file cut short
    const ByteView block = file.sub(kKorvexHeaderSize, kKorvexBlockSize);
    constexpr std::size_t kLastFieldEnd = 277; // the health byte at 276 is the last field read
    for (int s = 0; s < kBinarySatellites; ++s) {
        const std::size_t at = kKorvexFirstRecord + static_cast<std::size_t>(s) * kKorvexRecordSize;
        if (!block.has(at, kLastFieldEnd)) return readcode::kBadFormat;
        const ByteView rec = block.sub(at, kLastFieldEnd);
        const double weekField = rec.f64le(152);
        const double timeOfWeek = rec.f64le(160);
        const double toa = rec.f64le(176);
        if (timeOfWeek == toa && weekField == 0) continue; // no data for this satellite
        std::int32_t whole = 0;
        long long week = 0;
        if (weekField != 0) {
            if (!truncateToInt(weekField, whole)) return readcode::kBadFormat;
            week = whole;
            if (timeOfWeek - toa >= kHalfWeekS) ++week;
            else if (timeOfWeek - toa < -kHalfWeekS) --week;
        } else {
            if (!truncateToInt(rec.f64le(256), whole)) return readcode::kBadFormat;
            week = whole;
        }
        const int index = s + 1;
        AlmanacRecord& r = buffer[index];
        r.index = index;
        r.clockDrift = rec.f64le(0) * kSecondsToNanoseconds;
        r.clockBias = rec.f64le(8) * kSecondsToNanoseconds;
        r.eccentricity = rec.f64le(168);
        r.referenceTime = toa;
        r.inclination = rec.f64le(184) * kPi;
        r.rateOfRightAscension = rec.f64le(192) * kPi;
        r.semiMajorAxis = rec.f64le(200);
        r.rightAscension = rec.f64le(208) * kPi;
        r.argumentOfPerigee = rec.f64le(216) * kPi;
        r.meanAnomaly = rec.f64le(224) * kPi;
        r.health = rec.u8(276);
        r.week = applyWeekRule(clampToInt32(week));
    }
    finishRecords(buffer);
    return readcode::kOk;
}

// ---------------------------------------------------------------------------
// YUMA: blocks of labelled lines after a "***" (or GLONASS) header line.
namespace {

/// The first word of a line: its leading letters and digits.
std::string_view firstWord(std::string_view line)
{
    line = skipBlanks(line);
    std::size_t n = 0;
    while (n < line.size() && std::isalnum(static_cast<unsigned char>(line[n]))) ++n;
    return line.substr(0, n);
}

} // namespace

int readYuma(std::string_view bytes, ImportBuffer& buffer)
{
    // The value lines of a block in their order; each is recognised by its first word.
    static constexpr std::array<const char*, 13> kLabels = {
        "id", "health", "eccentricity", "time", "orbital", "rate", "sqrt",
        "right", "argument", "mean", "af0", "af1", "week"};
    enum { kId, kHealth, kEcc, kToa, kIncl, kRate, kSqrtA, kOmega0, kOmega, kM0, kAf0, kAf1, kWeek };

    const long long currentWeek = currentGpsWeek();
    const std::string text = textModeView(bytes);
    LineReader reader(text);
    std::string_view line;
    for (;;) {
        std::string header;
        while (reader.nextTrimmed(line)) {
            std::string lower = lowerCase(line);
            if (lower.find("***") != std::string::npos || lower.find("glo") != std::string::npos) {
                header = std::move(lower);
                break;
            }
        }
        if (header.empty()) break;

        std::array<double, kLabels.size()> v{};
        long long id = 0, health = 0, week = 0;
        for (std::size_t i = 0; i < kLabels.size(); ++i) {
            if (!reader.nextTrimmed(line)) return readcode::kBadFormat;
            if (lowerCase(firstWord(line)) != kLabels[i]) return readcode::kBadFormat;
            if (line.size() <= kYumaValueColumn) return readcode::kBadFormat;
            const std::string_view value = line.substr(kYumaValueColumn);
            bool ok = false;
            if (i == kId) ok = readInt(value, 10, id);
            else if (i == kHealth) ok = readInt(value, 10, health);
            else if (i == kWeek) ok = readInt(value, 10, week);
            else ok = readDouble(value, v[i]);
            if (!ok) return readcode::kBadFormat;
        }
        reader.nextTrimmed(line); // the line after each block is not read

        long long index = id;
        if (header.find("slot") != std::string::npos)
            index = id % 100 + 37;
        else if (header.find("glo") != std::string::npos)
            index = id + 37;
        else if (id >= kFirstQzssPrn && id < kFirstQzssPrn + kQzssSatellites)
            index = indexOf(SatSystem::Qzss, static_cast<int>(id - kFirstQzssPrn + 1)); // QZSS almanacs number by PRN
        if (!validIndex(index)) continue;

        AlmanacRecord& r = buffer[static_cast<int>(index)];
        r.index = static_cast<std::int32_t>(index);
        r.health = clampToInt32(health);
        r.eccentricity = v[kEcc];
        r.referenceTime = v[kToa];
        r.inclination = v[kIncl];
        r.rateOfRightAscension = v[kRate];
        r.semiMajorAxis = v[kSqrtA];
        r.rightAscension = v[kOmega0];
        r.argumentOfPerigee = v[kOmega];
        r.meanAnomaly = v[kM0];
        r.clockBias = v[kAf0] * kSecondsToNanoseconds;
        r.clockDrift = v[kAf1] * kSecondsToNanoseconds;
        r.week = placeTenBitWeek(week, currentWeek);
    }
    finishRecords(buffer);
    return readcode::kOk;
}

// ---------------------------------------------------------------------------
// SSF: records of a 16-bit type, a 16-bit length L, L - 2 bytes of payload and a
// 16-bit trailer, little-endian; type 73 carries one almanac.
namespace {

struct SsfRecord {
    unsigned type = 0;
    std::size_t payloadAt = 0;
    std::size_t payloadSize = 0;
    std::size_t end = 0;
};

/// The record at `at`, or false when there is none or it is not valid.
bool ssfRecordAt(const ByteView& file, std::size_t at, SsfRecord& rec)
{
    if (!file.has(at, 4)) return false;
    rec.type = file.u16le(at);
    const long length = file.u16le(at + 2);
    const bool validType = rec.type <= 512 || (rec.type >= 32768 && rec.type <= 33280);
    if (!validType || length - 2 < 1 || length - 2 > static_cast<long>(kSsfMaxPayload)) return false;
    rec.payloadAt = at + 4;
    rec.payloadSize = static_cast<std::size_t>(length - 2);
    if (!file.has(rec.payloadAt, rec.payloadSize + 2)) return false;
    const unsigned trailer = file.u16le(rec.payloadAt + rec.payloadSize);
    if (trailer != 0 && trailer != rec.payloadSize + 8) return false;
    rec.end = rec.payloadAt + rec.payloadSize + 2;
    return true;
}

} // namespace

int readSsf(std::string_view bytes, ImportBuffer& buffer)
{
    const ByteView file(bytes);
    SsfRecord rec;
    for (std::size_t at = 0; ssfRecordAt(file, at, rec); at = rec.end) {
        if (rec.type != kSsfAlmanacType) continue;
        if (rec.payloadSize < kSsfAlmanacPayload) break; // an almanac record cut short
        const ByteView p = file.sub(rec.payloadAt, rec.payloadSize);
        const int number = p.u8(0);
        const int system = p.u8(1);
        const int index = system == 2 ? number + 37 : system == 3 ? number + 200 : number;
        if (!validIndex(index)) continue;
        AlmanacRecord& r = buffer[index];
        r.index = index;
        r.week = static_cast<std::int16_t>(p.u16le(6));
        r.eccentricity = p.f32le(8);
        r.referenceTime = p.f32le(12);
        r.inclination = p.f32le(16);
        r.rateOfRightAscension = p.f32le(20);
        const double rootA = p.f32le(24);
        r.semiMajorAxis = rootA * rootA;
        r.rightAscension = p.f32le(28);
        r.argumentOfPerigee = p.f32le(32);
        r.meanAnomaly = p.f32le(36);
        r.health = p.u8(40);
        r.used = r.health == 0 ? 1 : 0;
    }
    return readcode::kOk;
}

bool isSsfChain(std::string_view bytes)
{
    const ByteView file(bytes);
    SsfRecord rec;
    std::size_t at = 0;
    int records = 0;
    while (ssfRecordAt(file, at, rec)) {
        at = rec.end;
        ++records;
    }
    return records > 0 && at == bytes.size();
}

} // namespace sitavo::detail
