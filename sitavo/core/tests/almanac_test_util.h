#pragma once
// Helpers of the almanac tests: files in the test's temporary folder and
// satellites with plausible orbital elements.
#include "sitavo/almanac_store.h"
#include "sitavo/geodesy.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/folders.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sitavo::testing {

inline std::string tempPath(const std::string& name)
{
    return platform::tempFolder() + name;
}

inline std::string writeTemp(const std::string& name, const std::string& bytes)
{
    const std::string path = tempPath(name);
    platform::writeFileAtomically(path, bytes);
    return path;
}

inline std::string readAll(const std::string& path)
{
    std::string s;
    platform::readFile(path, s);
    return s;
}

/// A present satellite with elements that differ from one index to the next.
inline void fillSatellite(AlmanacStore& store, int index, int health = 0)
{
    AlmanacRecord& r = store[index];
    r = AlmanacRecord();
    r.index = health == 0 ? index : -index;
    r.used = health == 0 ? 1 : 0;
    r.health = health;
    r.eccentricity = 0.001 + 0.0001 * index;
    const double rootA = 5153.6 + 0.1 * (index % 50);
    r.semiMajorAxis = rootA * rootA;
    r.inclination = (55.0 + 0.01 * (index % 7)) * kDegToRad;
    r.rightAscension = (-170.0 + 1.7 * index) * kDegToRad;
    r.argumentOfPerigee = (10.0 + 0.3 * index) * kDegToRad;
    r.meanAnomaly = (-90.0 + 0.9 * index) * kDegToRad;
    r.rateOfRightAscension = -0.00045 * kDegToRad / 1000.0 * (1.0 + 0.01 * (index % 5)) * 1000.0;
    r.referenceTime = 589824.0 - 4096.0 * (index % 3);
    r.clockBias = 12345.6 - index;
    r.clockDrift = 0.25 * (index % 4);
    r.week = 2300 + index % 3;
}

/// The indexes of the first `n` satellites the native file can hold (no SBAS).
inline std::vector<int> nativeIndexes(int n)
{
    std::vector<int> list;
    for (int i = 1; i <= kLastSatIndex && static_cast<int>(list.size()) < n; ++i)
        if (systemOf(i) != SatSystem::Sbas) list.push_back(i);
    return list;
}

// Byte writers of binary fixtures.
inline void putBe(std::string& b, std::size_t at, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * (n - 1 - i))) & 0xff);
}
inline void putLe(std::string& b, std::size_t at, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}
inline std::uint32_t floatBits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline std::uint64_t doubleBits(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

} // namespace sitavo::testing
