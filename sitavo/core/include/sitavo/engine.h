#pragma once
// The visibility and DOP engine: for a station and an instant, where each
// satellite stands in the sky, whether it is visible, how many are visible
// and the dilutions of precision.
//
// The engine holds one result block per station, set up together (a single
// station: block 0; a multistation of n stations: block 0 for their centre
// with an open mask, blocks 1..n for the stations). Callers step through the
// time span themselves and ask the engine once per epoch and satellite.
//
// The desktop program and sitavo-cli each own one Engine; it refers to the
// almanac store (positions are written back into its records) and to the
// satellite-system settings, both owned by the caller and outliving it.
// An Engine is used from one thread.
#include "sitavo/almanac_store.h"
#include "sitavo/orbit.h"
#include "sitavo/station_geometry.h"
#include "sitavo/system_settings.h"

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace sitavo {

/// Unknowns of the DOP model: receiver X, Y, Z, then one clock offset each
/// for GPS, GLONASS and Galileo and a fourth shared by the other systems
/// (Compass, SBAS and NavIC). QZSS keeps GPS time (its signals are built to
/// be used with GPS, its time offset to GPS is broadcast and corrected), so
/// it shares the GPS clock.
inline constexpr int kDopUnknowns = 7;
inline constexpr int kClockGroups = 4;
/// Prior cofactor of every unknown (the diagonal of the starting matrix).
inline constexpr double kDopPriorCofactor = 1e6;

/// @brief The clock group of a satellite: 0 GPS and QZSS, 1 GLONASS, 2 Galileo, 3 every other index.
constexpr int clockGroupOf(int index)
{
    switch (systemOf(index)) {
    case SatSystem::Gps:
    case SatSystem::Qzss: return 0;
    case SatSystem::Glonass: return 1;
    case SatSystem::Galileo: return 2;
    default: return 3;
    }
}

/// The five dilutions of precision; NaN when they could not be formed.
struct Dops {
    double gdop = std::numeric_limits<double>::quiet_NaN();
    double tdop = std::numeric_limits<double>::quiet_NaN();
    double pdop = std::numeric_limits<double>::quiet_NaN();
    double hdop = std::numeric_limits<double>::quiet_NaN();
    double vdop = std::numeric_limits<double>::quiet_NaN();

    /// @brief The value of a view's selector: 0 GDOP, 1 PDOP, 2 VDOP, 3 HDOP, 4 TDOP
    /// (NaN for any other selector).
    double bySelector(int selector) const;
};

using Matrix7 = std::array<std::array<double, kDopUnknowns>, kDopUnknowns>;

/// One flag per SatIndex (0..299).
using SatelliteFlags = std::array<std::uint8_t, kSatTableSize>;

/// The results of one station.
struct ResultBlock {
    std::array<double, kSatTableSize> elevation{};    ///< [deg], by SatIndex
    std::array<double, kSatTableSize> azimuth{};      ///< [deg] 0..360 clockwise from north
    std::array<double, kSatTableSize> subLatitude{};  ///< sub-satellite point, geodetic [deg]
    std::array<double, kSatTableSize> subLongitude{}; ///< sub-satellite point [deg]
    /// 1 when the values above were computed at the last observation of that satellite
    std::array<std::int32_t, kSatTableSize> valid{};
    StationGeometry station;
    /// One row per satellite accepted into the last DOP computation, in acceptance order:
    /// unit vector station -> satellite (Earth-fixed), then the four clock columns.
    std::array<std::array<double, kDopUnknowns>, kSatTableSize> designRows{};
    int designRowCount = 0; ///< rows filled by the last DOP computation
    Matrix7 priorCofactor{}; ///< kDopPriorCofactor on the diagonal
    Matrix7 cofactor{};      ///< cofactor matrix of the last DOP computation
};

/// Station of one block at set-up.
struct BlockSetup {
    Ecef position;                          ///< Earth-fixed [m]
    const ObstructionMask* mask = nullptr;  ///< null: open to the horizon (all zeros)
};

/// @brief Adds one satellite to the cofactor matrix `q` of the DOP model
/// (Sherman-Morrison update): `unit` is the unit vector station -> satellite
/// (Earth-fixed), `clockGroup` the satellite's clock group (clockGroupOf).
void addDopRow(Matrix7& q, const double (&unit)[3], int clockGroup);

/// @brief The five DOPs of the cofactor matrix `q` built from `rows` satellites,
/// `perGroup` of them in each clock group, with the local north/east/up frame
/// `rotation` of the station; all NaN when the satellites number fewer than
/// 3 + the clock groups in use.
Dops dopsOf(const Matrix7& q, const int (&perGroup)[kClockGroups], int rows, const double (&rotation)[3][4]);

/// A visible satellite offered to the receiver channels.
struct ChannelCandidate {
    int index = 0;           ///< SatIndex
    double elevationDeg = 0; ///< [deg]
};

/// @brief The receiver channel filter: `candidates` (visible satellites in
/// SatIndex order) go into one list per system of 30 places ordered by
/// elevation, highest first (an equal elevation keeps the earlier satellite in
/// front; a full list drops the lowest); `channels` channels go to the highest
/// GPS/QZSS satellites first, then GLONASS, Galileo, Compass, NavIC. Satellites
/// of no list (SBAS) get none. `admitted[i]` is set to 1 for an admitted
/// candidate i and 0 otherwise.
void selectChannels(std::span<const ChannelCandidate> candidates, int channels, std::uint8_t* admitted);

class Engine {
public:
    Engine(AlmanacStore& store, const SystemSettings& settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// @brief Discards the previous blocks and sets up one per entry, in order.
    void setUp(std::span<const BlockSetup> blocks);
    int blockCount() const { return static_cast<int>(blocks_.size()); }
    const ResultBlock& block(int s) const { return blocks_[static_cast<size_t>(s)]; }

    AlmanacStore& store() { return store_; }
    const SystemSettings& settings() const { return settings_; }

    /// @brief Usable: present, used and of an enabled system.
    bool isUsable(int index) const
    {
        // Most indexes of a walk over the table are empty: "present and used"
        // (|index| equals the SatIndex, used set) is tested inline first.
        if (index < 1 || index >= kSatTableSize) return false;
        const AlmanacRecord& r = store_[index];
        if ((r.index != index && r.index != -index) || r.used == 0) return false;
        return isSelected(store_, settings_, index, true);
    }

    /// @brief Earth-fixed position of satellite `index` at engine time `time`:
    /// from the store's ephemerides when they hold records of the satellite
    /// (the record nearest the time), else from its almanac record. True on success; a successful computation of a non-SBAS satellite also
    /// stores the position into the record. False with (0, 0, 0) otherwise:
    /// an absent record, no orbit, invalid elements or no convergence (the
    /// last two are also remembered, see orbitFailure).
    bool satellitePosition(EngineTime time, int index, Ecef& position);

    /// @brief Observes satellite `index` from block `s`: azimuth and elevation
    /// when both pointers are given, the sub-satellite latitude and longitude
    /// when both of those are given; the values are also stored in the block.
    /// With checkSelection the satellite must be present and used. False when
    /// the satellite cannot be observed (the asked outputs are then 0).
    bool observeSatellite(int s, EngineTime time, int index, double* azimuthDeg, double* elevationDeg,
                          double* latitudeDeg, double* longitudeDeg, bool checkSelection);

    /// @brief The mask test: obstructed when the mask of block 0, or else that of
    /// block s, is at least `elevationDeg` in the sector of `azimuthDeg`.
    bool isObstructed(int s, double azimuthDeg, double elevationDeg) const;

    /// @brief Visible: admitted by the channel filter when it is on, not
    /// obstructed, and at least `cutoffDeg` high.
    bool isVisible(int s, EngineTime time, int index, double azimuthDeg, double elevationDeg,
                   double cutoffDeg);

    /// @brief Observes the satellite and tests its visibility.
    bool visibleAt(int s, EngineTime time, int index, double cutoffDeg, bool checkSelection);

    /// @brief Number of usable satellites visible from block `s`.
    int countVisible(int s, EngineTime time, double cutoffDeg);
    /// @brief The same, per system.
    SystemCounts countVisibleBySystem(int s, EngineTime time, double cutoffDeg);

    /// @brief The DOPs of block `s` from the usable, visible satellites (only
    /// those flagged in `onlyThese` when given). They are formed when the
    /// satellites number at least 3 + the clock groups with a satellite (the
    /// unknowns they determine); otherwise all five are NaN.
    Dops dilution(int s, EngineTime time, double cutoffDeg, const SatelliteFlags* onlyThese = nullptr);

    /// @brief The last orbit failure of a satellite other than absence (Ok when none
    /// since the last clearOrbitFailures).
    OrbitStatus orbitFailure(int index) const { return orbitFailures_[static_cast<size_t>(index)]; }
    void clearOrbitFailures();

private:
    struct OrbitCache;
    struct EphemerisCache;
    struct Observation;
    struct ChannelSelection;

    const Observation* observe(int s, EngineTime time, int index, bool withSubPoint);
    bool channelAdmits(int s, EngineTime time, int index, double cutoffDeg);
    void rebuildSelection(int s, ChannelSelection& sel, double cutoffDeg);

    AlmanacStore& store_;
    const SystemSettings& settings_;
    std::vector<ResultBlock> blocks_;
    bool ephemerisPosition(EngineTime time, int index, Ecef& position, OrbitStatus& status);

    std::vector<OrbitCache> orbits_;             // by SatIndex
    std::vector<EphemerisCache> ephemerisCache_; // by SatIndex
    std::vector<Observation> observations_;      // blocks x SatIndex
    std::vector<ChannelSelection> selections_;   // by block
    std::array<OrbitStatus, kSatTableSize> orbitFailures_;
};

} // namespace sitavo
