#include "sitavo/engine.h"

#include "sitavo/ephemeris.h"
#include "sitavo/glonass_orbit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace sitavo {

namespace {

// Places of each system's channel list.
constexpr int kListPlaces = 30;
// Systems with a channel list, in the fixed order channels are given out.
constexpr int kChannelLists = 5;

// The channel list of a satellite: GPS and QZSS 0 (a receiver tracks QZSS on
// its GPS channels), GLONASS 1, Galileo 2, Compass 3, NavIC 4; SBAS and other
// indexes have none.
int channelListOf(int index)
{
    switch (systemOf(index)) {
    case SatSystem::Gps:
    case SatSystem::Qzss: return 0;
    case SatSystem::Glonass: return 1;
    case SatSystem::Galileo: return 2;
    case SatSystem::Compass: return 3;
    case SatSystem::Navic: return 4;
    default: return -1;
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

double Dops::bySelector(int selector) const
{
    switch (selector) {
    case 0: return gdop;
    case 1: return pdop;
    case 2: return vdop;
    case 3: return hdop;
    case 4: return tdop;
    default: return kNaN;
    }
}

// The orbit of one satellite prepared from its record's elements, and its
// position at the last time asked. Both are taken again as soon as the
// record's elements differ from those kept here, so a changed almanac is
// never answered from the cache.
struct Engine::OrbitCache {
    bool prepared = false;
    std::int32_t index = 0;
    std::int32_t week = 0;
    double elements[8] = {};
    PreparedOrbit orbit;
    bool hasTime = false;
    EngineTime time = 0;
    OrbitStatus status = OrbitStatus::NoOrbit;
    Ecef position;

    static void read(const AlmanacRecord& r, double (&e)[8])
    {
        e[0] = r.eccentricity;
        e[1] = r.inclination;
        e[2] = r.semiMajorAxis;
        e[3] = r.rightAscension;
        e[4] = r.argumentOfPerigee;
        e[5] = r.meanAnomaly;
        e[6] = r.rateOfRightAscension;
        e[7] = r.referenceTime;
    }
    bool matches(const AlmanacRecord& r) const
    {
        // bitwise equality (so that a NaN element, which prepared as invalid, matches itself)
        auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return prepared && r.index == index && r.week == week && same(r.eccentricity, elements[0]) &&
               same(r.inclination, elements[1]) && same(r.semiMajorAxis, elements[2]) &&
               same(r.rightAscension, elements[3]) && same(r.argumentOfPerigee, elements[4]) &&
               same(r.meanAnomaly, elements[5]) && same(r.rateOfRightAscension, elements[6]) &&
               same(r.referenceTime, elements[7]);
    }
    void take(const AlmanacRecord& r)
    {
        prepared = true;
        index = r.index;
        week = r.week;
        read(r, elements);
        orbit = prepareOrbit(r);
        hasTime = false;
    }
};

// The ephemeris record that served a satellite last, with its GLONASS
// integration, and the position at the last time asked. Valid for one
// ephemeris set (a merge replaces the store's set as a whole).
struct Engine::EphemerisCache {
    std::shared_ptr<const EphemerisSet> set;
    const EphemerisRecord* record = nullptr;
    std::unique_ptr<GlonassTrajectory> glonass;
    bool hasTime = false;
    EngineTime time = 0;
    OrbitStatus status = OrbitStatus::NoOrbit;
    Ecef position;
};

// The observation of one satellite from one block, kept for the satellite
// position it was computed from.
struct Engine::Observation {
    bool valid = false;
    Ecef satellite;
    Topocentric topo;
    double unit[3] = {}; // station -> satellite, Earth-fixed
    bool hasSubPoint = false;
    double latitudeDeg = 0;
    double longitudeDeg = 0;
};

// The satellites admitted by the channel filter at one time for one block.
struct Engine::ChannelSelection {
    bool built = false;
    EngineTime time = 0;
    double cutoffDeg = 0;
    int channels = 0;
    SatelliteFlags admitted{};
};

Engine::Engine(AlmanacStore& store, const SystemSettings& settings)
    : store_(store), settings_(settings), orbits_(kSatTableSize), ephemerisCache_(kSatTableSize)
{
    orbitFailures_.fill(OrbitStatus::Ok);
}

Engine::~Engine() = default;

void Engine::setUp(std::span<const BlockSetup> blocks)
{
    blocks_.assign(blocks.size(), ResultBlock{});
    for (size_t i = 0; i < blocks.size(); ++i) {
        ResultBlock& b = blocks_[i];
        setUpStation(b.station, blocks[i].position, blocks[i].mask);
        for (int r = 0; r < kDopUnknowns; ++r)
            for (int c = 0; c < kDopUnknowns; ++c)
                b.priorCofactor[size_t(r)][size_t(c)] = r == c ? kDopPriorCofactor : 0.0;
    }
    observations_.assign(blocks.size() * kSatTableSize, Observation{});
    selections_.assign(blocks.size(), ChannelSelection{});
}

void Engine::clearOrbitFailures()
{
    orbitFailures_.fill(OrbitStatus::Ok);
}

bool Engine::satellitePosition(EngineTime time, int index, Ecef& position)
{
    position = Ecef{};
    if (index < 1 || index >= kSatTableSize) return false;
    AlmanacRecord& r = store_[index];
    if (systemOf(index) == SatSystem::Sbas) {
        position = Ecef{r.sbasX, r.sbasY, 0.0};
        return true;
    }
    const bool present = std::abs(r.index) == index;
    OrbitStatus status = OrbitStatus::Ok;
    if (present && ephemerisPosition(time, index, position, status)) {
        if (status != OrbitStatus::Ok) {
            orbitFailures_[size_t(index)] = status;
            position = Ecef{};
            return false;
        }
        r.positionX = position.x;
        r.positionY = position.y;
        r.positionZ = position.z;
        return true;
    }
    if (!(r.semiMajorAxis > 0)) {
        if (present) orbitFailures_[size_t(index)] = OrbitStatus::NoOrbit;
        return false;
    }
    if (!present) return false;
    OrbitCache& c = orbits_[size_t(index)];
    if (!c.matches(r)) c.take(r);
    if (!c.hasTime || c.time != time) {
        c.status = evaluateOrbit(c.orbit, time, c.position);
        c.time = time;
        c.hasTime = true;
    }
    if (c.status != OrbitStatus::Ok) {
        orbitFailures_[size_t(index)] = c.status;
        return false;
    }
    position = c.position;
    r.positionX = position.x;
    r.positionY = position.y;
    r.positionZ = position.z;
    return true;
}

// The position from the ephemeris record nearest the time; false when the
// store has no ephemeris of the satellite (the almanac record serves then).
bool Engine::ephemerisPosition(EngineTime time, int index, Ecef& position, OrbitStatus& status)
{
    const std::shared_ptr<const EphemerisSet>& set = store_.ephemerides;
    if (!set || !set->has(index)) return false;
    EphemerisCache& c = ephemerisCache_[size_t(index)];
    if (c.set != set) {
        c = EphemerisCache();
        c.set = set;
    }
    const EphemerisRecord* record = set->nearest(index, double(time));
    if (record != c.record) {
        c.record = record;
        c.glonass.reset();
        c.hasTime = false;
    }
    if (!c.hasTime || c.time != time) {
        if (record->kind == EphemerisKind::GlonassState) {
            if (!c.glonass) c.glonass = std::make_unique<GlonassTrajectory>(*record);
            c.status = c.glonass->positionAt(double(time), c.position);
        } else {
            c.status = keplerianPosition(*record, double(time), c.position);
        }
        c.time = time;
        c.hasTime = true;
    }
    status = c.status;
    position = c.position;
    return true;
}

const Engine::Observation* Engine::observe(int s, EngineTime time, int index, bool withSubPoint)
{
    Ecef p;
    if (!satellitePosition(time, index, p)) return nullptr;
    Observation& o = observations_[size_t(s) * kSatTableSize + size_t(index)];
    if (!o.valid || o.satellite.x != p.x || o.satellite.y != p.y || o.satellite.z != p.z) {
        const StationGeometry& g = blocks_[size_t(s)].station;
        o.valid = true;
        o.satellite = p;
        o.topo = topocentric(g, p);
        const double inv = o.topo.rangeM > 0 ? 1.0 / o.topo.rangeM : 0.0;
        o.unit[0] = (p.x - g.position.x) * inv;
        o.unit[1] = (p.y - g.position.y) * inv;
        o.unit[2] = (p.z - g.position.z) * inv;
        o.hasSubPoint = false;
    }
    if (withSubPoint && !o.hasSubPoint) {
        const Geodetic g = ecefToGeodetic(p);
        o.latitudeDeg = g.latitudeDeg;
        o.longitudeDeg = g.longitudeDeg;
        o.hasSubPoint = true;
    }
    return &o;
}

namespace {
[[noreturn]] void noSuchBlock(int s, int count)
{
    throw std::out_of_range("engine block " + std::to_string(s) + " is not set up (" +
                            std::to_string(count) + " blocks)");
}
} // namespace

bool Engine::observeSatellite(int s, EngineTime time, int index, double* azimuthDeg,
                              double* elevationDeg, double* latitudeDeg, double* longitudeDeg,
                              bool checkSelection)
{
    if (s < 0 || s >= blockCount()) noSuchBlock(s, blockCount());
    const bool wantDirection = azimuthDeg != nullptr && elevationDeg != nullptr;
    const bool wantSubPoint = latitudeDeg != nullptr && longitudeDeg != nullptr;
    auto fail = [&] {
        for (double* out : {azimuthDeg, elevationDeg, latitudeDeg, longitudeDeg})
            if (out != nullptr) *out = 0.0;
        return false;
    };
    if (index < 1 || index >= kSatTableSize) return fail();
    ResultBlock& b = blocks_[size_t(s)];
    const size_t n = size_t(index);
    b.elevation[n] = b.azimuth[n] = b.subLatitude[n] = b.subLongitude[n] = 0.0;
    b.valid[n] = 0;
    if (checkSelection && !isSelected(store_, settings_, index, false)) return fail();
    const Observation* o = observe(s, time, index, wantSubPoint);
    if (o == nullptr) return fail();
    if (wantDirection) {
        *azimuthDeg = b.azimuth[n] = o->topo.azimuthDeg;
        *elevationDeg = b.elevation[n] = o->topo.elevationDeg;
    }
    if (wantSubPoint) {
        *latitudeDeg = b.subLatitude[n] = o->latitudeDeg;
        *longitudeDeg = b.subLongitude[n] = o->longitudeDeg;
    }
    b.valid[n] = 1;
    return true;
}

bool Engine::isObstructed(int s, double azimuthDeg, double elevationDeg) const
{
    if (s < 0 || s >= blockCount()) noSuchBlock(s, blockCount());
    if (maskBlocks(blocks_[0].station.mask, azimuthDeg, elevationDeg)) return true;
    return s != 0 && maskBlocks(blocks_[size_t(s)].station.mask, azimuthDeg, elevationDeg);
}

void selectChannels(std::span<const ChannelCandidate> candidates, int channels, std::uint8_t* admitted)
{
    // Each list holds positions into `candidates`.
    int lists[kChannelLists][kListPlaces];
    int lengths[kChannelLists] = {};
    for (size_t c = 0; c < candidates.size(); ++c) {
        admitted[c] = 0;
        const int list = channelListOf(candidates[c].index);
        if (list < 0) continue;
        const double el = candidates[c].elevationDeg;
        int* places = lists[list];
        int& length = lengths[list];
        int at = 0;
        while (at < length && !(candidates[size_t(places[at])].elevationDeg < el)) ++at;
        if (at >= kListPlaces) continue;
        const int last = length < kListPlaces ? length : kListPlaces - 1;
        for (int k = last; k > at; --k) places[k] = places[k - 1];
        places[at] = int(c);
        if (length < kListPlaces) ++length;
    }
    int given = 0;
    for (int list = 0; list < kChannelLists; ++list)
        for (int k = 0; k < lengths[list] && given < channels; ++k, ++given) admitted[lists[list][k]] = 1;
}

void Engine::rebuildSelection(int s, ChannelSelection& sel, double cutoffDeg)
{
    sel.built = true;
    sel.cutoffDeg = cutoffDeg;
    sel.channels = settings_.channelCount;
    sel.admitted.fill(0);
    ChannelCandidate candidates[kSatTableSize];
    size_t count = 0;
    for (int m = 1; m <= kLastSatIndex; ++m) {
        if (channelListOf(m) < 0 || !isUsable(m)) continue;
        double az = 0, el = 0;
        if (!observeSatellite(s, sel.time, m, &az, &el, nullptr, nullptr, false)) continue;
        if (isObstructed(s, az, el) || !(el >= cutoffDeg)) continue;
        candidates[count++] = ChannelCandidate{m, el};
    }
    std::uint8_t admitted[kSatTableSize];
    selectChannels(std::span<const ChannelCandidate>(candidates, count), sel.channels, admitted);
    for (size_t c = 0; c < count; ++c) sel.admitted[size_t(candidates[c].index)] = admitted[c];
}

bool Engine::channelAdmits(int s, EngineTime time, int index, double cutoffDeg)
{
    ChannelSelection& sel = selections_[size_t(s)];
    if (!sel.built || sel.time != time || sel.cutoffDeg != cutoffDeg ||
        sel.channels != settings_.channelCount) {
        sel.time = time;
        rebuildSelection(s, sel, cutoffDeg);
    }
    return index >= 0 && index < kSatTableSize && sel.admitted[size_t(index)] != 0;
}

bool Engine::isVisible(int s, EngineTime time, int index, double azimuthDeg, double elevationDeg,
                       double cutoffDeg)
{
    if (s < 0 || s >= blockCount()) noSuchBlock(s, blockCount());
    if (settings_.channelFilter != 0 && !channelAdmits(s, time, index, cutoffDeg)) return false;
    return !isObstructed(s, azimuthDeg, elevationDeg) && elevationDeg >= cutoffDeg;
}

bool Engine::visibleAt(int s, EngineTime time, int index, double cutoffDeg, bool checkSelection)
{
    double az = 0, el = 0;
    // A satellite that cannot be observed is not visible, whatever the mask says.
    if (!observeSatellite(s, time, index, &az, &el, nullptr, nullptr, checkSelection)) return false;
    return isVisible(s, time, index, az, el, cutoffDeg);
}

SystemCounts Engine::countVisibleBySystem(int s, EngineTime time, double cutoffDeg)
{
    if (s < 0 || s >= blockCount()) noSuchBlock(s, blockCount());
    SystemCounts counts;
    for (int n = 1; n <= kLastSatIndex; ++n)
        // a usable satellite is present and used: the selection check is implied
        if (isUsable(n) && visibleAt(s, time, n, cutoffDeg, false)) counts.count(n);
    return counts;
}

int Engine::countVisible(int s, EngineTime time, double cutoffDeg)
{
    return countVisibleBySystem(s, time, cutoffDeg).total();
}

void addDopRow(Matrix7& q, const double (&unit)[3], int clockGroup)
{
    // Q <- Q - (Q a)(Q a)^T / (1 + a^T Q a); a has four non-zero entries
    // (the unit vector and its clock column).
    const int clock = 3 + clockGroup;
    double u[kDopUnknowns];
    for (int i = 0; i < kDopUnknowns; ++i) {
        const auto& qi = q[size_t(i)];
        u[i] = qi[0] * unit[0] + qi[1] * unit[1] + qi[2] * unit[2] + qi[size_t(clock)];
    }
    const double denom = 1.0 + unit[0] * u[0] + unit[1] * u[1] + unit[2] * u[2] + u[clock];
    for (int i = 0; i < kDopUnknowns; ++i) {
        const double f = u[i] / denom;
        for (int j = 0; j < kDopUnknowns; ++j) q[size_t(i)][size_t(j)] -= f * u[j];
    }
}

Dops dopsOf(const Matrix7& q, const int (&perGroup)[kClockGroups], int rows, const double (&rotation)[3][4])
{
    Dops d;
    int groupsInUse = 0;
    for (int g : perGroup)
        if (g > 0) ++groupsInUse;
    // Each satellite gives one range; the unknowns are the position and one
    // clock per group in use. Fewer ranges leave the geometry undetermined.
    if (rows < 3 + groupsInUse) return d;

    double t = 0;
    for (int g = 0; g < kClockGroups; ++g)
        if (perGroup[g] > 0) t += q[size_t(3 + g)][size_t(3 + g)];
    const double p = q[0][0] + q[1][1] + q[2][2];
    // Position cofactor in the local frame: L = R Qp R^T (diagonal only).
    double local[3];
    for (int k = 0; k < 3; ++k) {
        double sum = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) sum += rotation[k][i] * q[size_t(i)][size_t(j)] * rotation[k][j];
        local[k] = sum;
    }
    d.gdop = std::sqrt(t + p);
    d.tdop = std::sqrt(t);
    d.pdop = std::sqrt(p);
    d.hdop = std::sqrt(local[0] + local[1]);
    d.vdop = std::sqrt(local[2]);
    return d;
}

Dops Engine::dilution(int s, EngineTime time, double cutoffDeg, const SatelliteFlags* onlyThese)
{
    if (s < 0 || s >= blockCount()) noSuchBlock(s, blockCount());
    ResultBlock& b = blocks_[size_t(s)];
    Matrix7& q = b.cofactor;
    q = b.priorCofactor;
    int perGroup[kClockGroups] = {};
    int rows = 0;

    for (int n = 1; n <= kLastSatIndex; ++n) {
        if (!isUsable(n)) continue;
        if (onlyThese != nullptr && (*onlyThese)[size_t(n)] == 0) continue;
        double az = 0, el = 0;
        if (!observeSatellite(s, time, n, &az, &el, nullptr, nullptr, false)) continue; // usable: selected
        if (!isVisible(s, time, n, az, el, cutoffDeg)) continue;
        const Observation& o = observations_[size_t(s) * kSatTableSize + size_t(n)];
        const int group = clockGroupOf(n);
        ++perGroup[group];

        auto& row = b.designRows[size_t(rows++)];
        row = {o.unit[0], o.unit[1], o.unit[2], 0.0, 0.0, 0.0, 0.0};
        row[size_t(3 + group)] = 1.0;
        addDopRow(q, o.unit, group);
    }
    b.designRowCount = rows;
    return dopsOf(q, perGroup, rows, b.station.rotation);
}

} // namespace sitavo
