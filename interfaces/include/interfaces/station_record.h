#pragma once
// The station record of the station database service: 3082 bytes, packed,
// little-endian. Its first 3054 bytes are the common time header
// (`_StationTime`) that the multistation file stores too. Only this accessor
// computes offsets; every other piece of code goes through it.
//
//   offset  size  field
//        0    50  name, NUL-terminated
//       50   100  time-zone name, NUL-terminated ("Défaut" or empty when none)
//      150     8  start of the span, 64-bit float, clock time [s since 1980-01-06]
//      158     4  duration [s] (1 to 96 hours)
//      162     4  step [s] (1 to 1440 minutes)
//      166     4  clock time minus engine time [s] (UTC difference in hours x 3600)
//      170     4  summer time flag (1 = the offset includes one summer hour)
//      174  2880  obstruction mask: 360 64-bit floats [deg above the horizon]
//     3054    24  Earth-fixed position X, Y, Z [m, WGS 84]
//     3078     4  elevation cut-off [whole degrees, 0 to 85]
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class StationRecord {
public:
    static constexpr std::size_t kSize = 3082;
    static constexpr std::size_t kTimeHeaderSize = 3054;
    static constexpr std::size_t kNameSize = 50;
    static constexpr std::size_t kTimeZoneSize = 100;
    static constexpr int kMaskSize = 360;

    StationRecord() { bytes_.fill(0); }

    /// @brief The raw bytes (as stored in files and the database).
    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }

    std::string name() const { return text(kName, kNameSize); }
    /// @brief Stores the name, cut to 49 bytes.
    void setName(std::string_view v) { setText(kName, kNameSize, v); }
    std::string timeZone() const { return text(kTimeZone, kTimeZoneSize); }
    void setTimeZone(std::string_view v) { setText(kTimeZone, kTimeZoneSize, v); }

    double start() const { return get<double>(kStart); }               ///< clock time [s]
    void setStart(double v) { put(kStart, v); }
    std::int32_t duration() const { return get<std::int32_t>(kDuration); } ///< [s]
    void setDuration(std::int32_t v) { put(kDuration, v); }
    std::int32_t step() const { return get<std::int32_t>(kStep); }         ///< [s]
    void setStep(std::int32_t v) { put(kStep, v); }
    std::int32_t offset() const { return get<std::int32_t>(kOffset); }     ///< clock - engine [s]
    void setOffset(std::int32_t v) { put(kOffset, v); }
    std::int32_t summerTime() const { return get<std::int32_t>(kSummer); }
    void setSummerTime(std::int32_t v) { put(kSummer, v); }

    /// @brief Elevation limit [deg] of the azimuth sector around `degree` (0..359).
    double mask(int degree) const { return get<double>(kMask + 8 * static_cast<std::size_t>(degree)); }
    void setMask(int degree, double v) { put(kMask + 8 * static_cast<std::size_t>(degree), v); }
    std::array<double, kMaskSize> maskValues() const
    {
        std::array<double, kMaskSize> m{};
        for (int k = 0; k < kMaskSize; ++k) m[static_cast<std::size_t>(k)] = mask(k);
        return m;
    }
    void setMaskValues(const std::array<double, kMaskSize>& m)
    {
        for (int k = 0; k < kMaskSize; ++k) setMask(k, m[static_cast<std::size_t>(k)]);
    }

    double x() const { return get<double>(kPosition); }      ///< [m]
    double y() const { return get<double>(kPosition + 8); }  ///< [m]
    double z() const { return get<double>(kPosition + 16); } ///< [m]
    void setPosition(double x, double y, double z)
    {
        put(kPosition, x);
        put(kPosition + 8, y);
        put(kPosition + 16, z);
    }
    std::int32_t cutoff() const { return get<std::int32_t>(kCutoff); } ///< [whole degrees]
    void setCutoff(std::int32_t v) { put(kCutoff, v); }

private:
    static constexpr std::size_t kName = 0;
    static constexpr std::size_t kTimeZone = 50;
    static constexpr std::size_t kStart = 150;
    static constexpr std::size_t kDuration = 158;
    static constexpr std::size_t kStep = 162;
    static constexpr std::size_t kOffset = 166;
    static constexpr std::size_t kSummer = 170;
    static constexpr std::size_t kMask = 174;
    static constexpr std::size_t kPosition = 3054;
    static constexpr std::size_t kCutoff = 3078;

    // The machine is little-endian (x86-64, aarch64), as the record is.
    template <class T>
    T get(std::size_t at) const
    {
        T v;
        std::memcpy(&v, bytes_.data() + at, sizeof v);
        return v;
    }
    template <class T>
    void put(std::size_t at, T v)
    {
        std::memcpy(bytes_.data() + at, &v, sizeof v);
    }
    std::string text(std::size_t at, std::size_t size) const
    {
        const char* p = reinterpret_cast<const char*>(bytes_.data() + at);
        return std::string(p, strnlen(p, size));
    }
    void setText(std::size_t at, std::size_t size, std::string_view v)
    {
        std::memset(bytes_.data() + at, 0, size);
        std::memcpy(bytes_.data() + at, v.data(), v.size() < size ? v.size() : size - 1);
    }

    std::array<unsigned char, kSize> bytes_;
};
static_assert(sizeof(StationRecord) == StationRecord::kSize, "the station record is packed");
