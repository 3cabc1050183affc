/*
 * Converts satellite identifiers, a system letter with a number within that system, to and from
 * one native number through the range table. It also gives their sort order, a three-character
 * label and system names. nativeNumber scans the table from the top, so where a letter has two
 * ranges, the table's order decides which number a satellite gets.
 */
#include "sondrel/satellite_id.h"

namespace sondrel {
namespace {

struct NativeRange {
    int first;     ///< first native number
    int last;      ///< last native number
    char system;   ///< RINEX letter
    int firstPrn;  ///< number within the system of `first`
};

// Classic ranges first: a satellite that has a classic number gets it.
constexpr NativeRange kRanges[] = {
    {1, 37, 'G', 1},     {38, 64, 'R', 1},    {101, 110, 'J', 1},  {131, 165, 'S', 1},
    {201, 299, 'E', 1},  {301, 399, 'C', 1},  {401, 499, 'I', 1},  {536, 599, 'S', 36},
};

} // namespace

const char* systemName(char letter)
{
    switch (letter) {
    case 'G': return "gps";
    case 'R': return "glo";
    case 'E': return "gal";
    case 'C': return "com";
    case 'J': return "qzss";
    case 'I': return "navic";
    case 'S': return "sbas";
    default: return "other";
    }
}

bool SatelliteId::operator<(const SatelliteId& other) const
{
    const unsigned a = static_cast<unsigned>(systemIndex(system));
    const unsigned b = static_cast<unsigned>(systemIndex(other.system));
    if (a != b) return a < b;
    // Letters that share a systemIndex value are ordered by the letter itself, so the ordering
    // stays strict.
    if (system != other.system) return system < other.system;
    return prn < other.prn;
}

std::string SatelliteId::label() const
{
    // The letter is followed by the two last digits of prn: G5 gives "G05".
    std::string text(1, system);
    text += static_cast<char>('0' + (prn / 10) % 10);
    text += static_cast<char>('0' + prn % 10);
    return text;
}

int nativeNumber(SatelliteId id)
{
    for (const NativeRange& r : kRanges) {
        if (r.system != id.system) continue;
        // S01 gives 131. S36 overflows the first S range (166 > 165), so it takes 536 from the
        // second.
        const int number = r.first + (id.prn - r.firstPrn);
        if (id.prn >= r.firstPrn && number <= r.last) return number;
    }
    // 0 means that no range holds the satellite.
    return 0;
}

std::optional<SatelliteId> fromNativeNumber(int number)
{
    // 64 falls in 38..64 and gives R with 1 + (64 - 38) = 27.
    for (const NativeRange& r : kRanges)
        if (number >= r.first && number <= r.last) return SatelliteId{r.system, r.firstPrn + (number - r.first)};
    return std::nullopt;
}

const char* nativeSystemName(int number)
{
    if (number >= 1 && number <= 37) return "GPS";
    if (number >= 38 && number <= 64) return "GLN";
    if (number >= 101 && number <= 110) return "G2G";
    if (number >= 131 && number <= 165) return "G2I";
    return "???";
}

int nativeNumberInSystem(int number)
{
    // Folds a native number back to its number within the system: 64 gives 27. GPS numbers and
    // numbers outside these ranges come back unchanged.
    if (number >= 38 && number <= 64) return number - 37;
    if (number >= 101 && number <= 110) return number - 100;
    if (number >= 131 && number <= 165) return number - 130;
    return number;
}

} // namespace sondrel
