// SEM almanac (GPS, the layout of the ".al3" files the GPS operations centre
// publishes): a header of two lines, then one block of lines per satellite.
//
//   31  CURRENT.ALM                       record count, almanac name
//    862 319488                           10-bit week, time of applicability [s]
//                                         (blank)
//   1                                     PRN
//   63                                    SVN
//   0                                     average URA number
//    e   inclination offset   Omega-dot   [-], [semicircles from 0.30], [semicircles/s]
//    sqrt(A)   Omega0   omega             [m^1/2], [semicircles], [semicircles]
//    M0   af0   af1                       [semicircles], [s], [s/s]
//   0                                     health (the almanac's 6-bit word)
//   11                                    satellite configuration
//                                         (blank)
//
// The week is placed as the YUMA reader places it, so that a SEM and a YUMA
// almanac of the same week give the same records.
#include "almanac_readers.h"

#include "text_reading.h"

#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"

#include <array>
#include <vector>

namespace sitavo::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;         // semicircles to radians
constexpr double kReferenceInclination = 0.30;         // semicircles (54 degrees)
constexpr double kSecondsToNanoseconds = 1e9;
constexpr int kHighestGpsPrn = 37;
constexpr std::size_t kMaxRecords = 64;                // a header announcing more is not a SEM file

/// The numbers of a line separated by blanks; false when a word is not a number.
bool numbersOf(std::string_view line, std::vector<double>& out)
{
    out.clear();
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at >= line.size()) break;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        double v = 0;
        std::size_t used = 0;
        if (!readDouble(line.substr(at, end - at), v, &used) || used != end - at) return false;
        out.push_back(v);
        at = end;
    }
    return true;
}

/// The next line that is not blank, as numbers.
bool nextNumbers(LineReader& reader, std::vector<double>& numbers, bool& allNumbers)
{
    std::string_view line;
    while (reader.nextTrimmed(line)) {
        allNumbers = numbersOf(line, numbers);
        if (!allNumbers || !numbers.empty()) return true;
    }
    return false;
}

bool wholeNumber(double v, long long low, long long high)
{
    return v >= double(low) && v <= double(high) && v == double(static_cast<long long>(v));
}

} // namespace

int readSem(std::string_view bytes, ImportBuffer& buffer)
{
    const std::string text = textModeView(bytes);
    LineReader reader(text);
    std::string_view line;

    // Header: the record count (the name after it is free text), then week and toa.
    if (!reader.nextTrimmed(line)) return readcode::kBadFormat;
    long long count = 0;
    std::size_t used = 0;
    if (!readInt(line, 10, count, &used) || count < 1 || count > static_cast<long long>(kMaxRecords))
        return readcode::kBadFormat;
    std::vector<double> v;
    bool numeric = true;
    if (!nextNumbers(reader, v, numeric) || !numeric || v.size() != 2 || !wholeNumber(v[0], 0, 1000000) ||
        !(v[1] >= 0 && v[1] <= 604800))
        return readcode::kBadFormat;
    const long long fileWeek = static_cast<long long>(v[0]);
    const double toa = v[1];
    const long long currentWeek = currentGpsWeek();

    // Each record: lines of 1, 1, 1, 3, 3, 3, 1 and 1 numbers.
    static constexpr std::array<std::size_t, 8> kShape = {1, 1, 1, 3, 3, 3, 1, 1};
    long long records = 0;
    for (;;) {
        std::array<double, 14> f{};
        std::size_t k = 0;
        bool ended = false;
        for (std::size_t i = 0; i < kShape.size(); ++i) {
            if (!nextNumbers(reader, v, numeric)) {
                if (i == 0) {
                    ended = true;
                    break;
                }
                return readcode::kBadFormat; // a record cut short
            }
            if (!numeric || v.size() != kShape[i]) return readcode::kBadFormat;
            for (double x : v) f[k++] = x;
        }
        if (ended) break;
        if (++records > count) return readcode::kBadFormat;
        if (!wholeNumber(f[0], 1, kHighestGpsPrn) || !wholeNumber(f[12], 0, 255)) return readcode::kBadFormat;
        const int index = static_cast<int>(f[0]);
        AlmanacRecord& r = buffer[index];
        r = AlmanacRecord();
        r.index = index;
        r.eccentricity = f[3];
        r.inclination = (kReferenceInclination + f[4]) * kPi;
        r.rateOfRightAscension = f[5] * kPi;
        r.semiMajorAxis = f[6]; // square root until finishRecords
        r.rightAscension = f[7] * kPi;
        r.argumentOfPerigee = f[8] * kPi;
        r.meanAnomaly = f[9] * kPi;
        r.clockBias = f[10] * kSecondsToNanoseconds;
        r.clockDrift = f[11] * kSecondsToNanoseconds;
        r.health = static_cast<std::int32_t>(f[12]);
        r.referenceTime = toa;
        r.week = placeTenBitWeek(fileWeek, currentWeek);
    }
    // A file that holds fewer records than its header announces was cut short.
    if (records != count) return readcode::kBadFormat;
    finishRecords(buffer);
    return readcode::kOk;
}

} // namespace sitavo::detail
