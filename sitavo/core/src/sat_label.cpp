#include "sitavo/sat_label.h"

#include <algorithm>
#include <cctype>

namespace sitavo {
namespace {

/// RINEX numbers SBAS satellites by PRN minus 100.
constexpr int kRinexSbasOffset = 100;

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// The whole-number text after the letter, or -1 (at most 3 digits).
int numberOf(std::string_view digits)
{
    if (digits.empty() || digits.size() > 3) return -1;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

int satelliteOfLabel(const AlmanacStore& store, std::string_view label)
{
    if (label.size() >= 2) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(label.front())));
        const SatSystem system = systemOfLetter(letter);
        const int number = numberOf(label.substr(1));
        if (system == SatSystem::Sbas && number >= 0) {
            const int prn = number < kRinexSbasOffset ? number + kRinexSbasOffset : number;
            return indexOf(SatSystem::Sbas, prn);
        }
        if (system != SatSystem::None && number >= 0) return indexOf(system, number);
    }
    const SatRange sbas = systemRange(SatSystem::Sbas);
    for (int i = sbas.first; i < sbas.end; ++i)
        if (store[i].sbasName[0] != '\0' && equalsIgnoringCase(label, store[i].sbasName)) return i;
    return 0;
}

LabelList satellitesOfLabels(const AlmanacStore& store, std::string_view list)
{
    LabelList out;
    std::size_t pos = 0;
    while (pos < list.size()) {
        const std::size_t end = std::min(list.find_first_of(", \t", pos), list.size());
        const std::string_view item = list.substr(pos, end - pos);
        pos = end + 1;
        if (item.empty()) continue;
        const int n = satelliteOfLabel(store, item);
        if (n == 0)
            out.unknown.emplace_back(item);
        else if (std::find(out.satellites.begin(), out.satellites.end(), n) == out.satellites.end())
            out.satellites.push_back(n);
    }
    return out;
}

} // namespace sitavo
