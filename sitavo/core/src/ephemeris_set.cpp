#include "sitavo/ephemeris.h"

#include <algorithm>
#include <cmath>

namespace sitavo {
namespace {

constexpr double kSecondsPerWeek = 604800.0;

// Of two records with the same reference time the one of the message a
// receiver relies on first: I/NAV (E1/E5b) over F/NAV, LNAV over CNAV, D1 over D2.
int preference(NavMessage m)
{
    switch (m) {
    case NavMessage::Inav:
    case NavMessage::Lnav:
    case NavMessage::D1:
    case NavMessage::Fdma: return 0;
    default: return 1;
    }
}

const std::vector<EphemerisRecord>& noRecords()
{
    static const std::vector<EphemerisRecord> none;
    return none;
}

double cross3(const double* a, const double* b, int i)
{
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    return a[j] * b[k] - a[k] * b[j];
}

} // namespace

void EphemerisSet::add(const EphemerisRecord& record)
{
    if (record.index < 1 || record.index >= kSatTableSize || !std::isfinite(record.referenceEpoch)) return;
    std::vector<EphemerisRecord>& list = records_[size_t(record.index)];
    auto at = std::lower_bound(list.begin(), list.end(), record.referenceEpoch,
                               [](const EphemerisRecord& r, double t) { return r.referenceEpoch < t; });
    if (at != list.end() && at->referenceEpoch == record.referenceEpoch) {
        if (preference(record.message) < preference(at->message)) *at = record;
        return;
    }
    list.insert(at, record);
    ++count_;
}

void EphemerisSet::addAll(const EphemerisSet& other)
{
    for (const std::vector<EphemerisRecord>& list : other.records_)
        for (const EphemerisRecord& r : list) add(r);
}

const std::vector<EphemerisRecord>& EphemerisSet::of(int index) const
{
    if (index < 1 || index >= kSatTableSize) return noRecords();
    return records_[size_t(index)];
}

const EphemerisRecord* EphemerisSet::nearest(int index, double time) const
{
    const std::vector<EphemerisRecord>& list = of(index);
    if (list.empty()) return nullptr;
    // First record at or after the time; the one before it is the other candidate.
    auto after = std::lower_bound(list.begin(), list.end(), time,
                                  [](const EphemerisRecord& r, double t) { return r.referenceEpoch < t; });
    if (after == list.begin()) return &*after;
    if (after == list.end()) return &list.back();
    const auto before = after - 1;
    // A tie goes to the later record.
    return time - before->referenceEpoch < after->referenceEpoch - time ? &*before : &*after;
}

std::optional<std::array<double, 2>> EphemerisSet::coverage() const
{
    std::optional<std::array<double, 2>> out;
    for (const std::vector<EphemerisRecord>& list : records_) {
        if (list.empty()) continue;
        const double half = halfValidityWindow(systemOf(list.front().index));
        const double first = list.front().referenceEpoch - half;
        const double last = list.back().referenceEpoch + half;
        if (!out)
            out = std::array<double, 2>{first, last};
        else
            out = std::array<double, 2>{std::min((*out)[0], first), std::max((*out)[1], last)};
    }
    return out;
}

bool osculatingElements(const Ecef& position, const std::array<double, 3>& velocity, double epoch,
                        AlmanacRecord& out)
{
    constexpr double gm = orbit::kGM; // the almanac model's constant, so that its mean motion matches
    constexpr double w = orbit::kEarthRate;
    const double r[3] = {position.x, position.y, position.z};
    // Inertial velocity in the frame that coincides with the Earth-fixed one at the epoch.
    const double v[3] = {velocity[0] - w * r[1], velocity[1] + w * r[0], velocity[2]};
    const double rn = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double h[3] = {cross3(r, v, 0), cross3(r, v, 1), cross3(r, v, 2)};
    const double hn = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    const double energy = 2.0 / rn - v2 / gm;
    if (!(rn > 0 && hn > 0 && energy > 0) || !std::isfinite(energy)) return false;
    const double a = 1.0 / energy;
    const double rv = r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
    double ev[3];
    for (int i = 0; i < 3; ++i) ev[i] = ((v2 - gm / rn) * r[i] - rv * v[i]) / gm;
    const double e = std::sqrt(ev[0] * ev[0] + ev[1] * ev[1] + ev[2] * ev[2]);
    if (!(e < 1)) return false;
    const double inc = std::acos(std::clamp(h[2] / hn, -1.0, 1.0));
    const double node = std::atan2(h[0], -h[1]);
    // Unit vectors: towards the node and, in the orbit plane, 90 degrees after it.
    const double nx = std::cos(node), ny = std::sin(node);
    const double hh[3] = {h[0] / hn, h[1] / hn, h[2] / hn};
    const double n[3] = {nx, ny, 0.0};
    const double m[3] = {cross3(hh, n, 0), cross3(hh, n, 1), cross3(hh, n, 2)};
    const double u = std::atan2(r[0] * m[0] + r[1] * m[1] + r[2] * m[2], r[0] * n[0] + r[1] * n[1]);
    const double perigee = e > 1e-12 ? std::atan2(ev[0] * m[0] + ev[1] * m[1] + ev[2] * m[2], ev[0] * n[0] + ev[1] * n[1]) : 0.0;
    const double nu = u - perigee;
    const double ecc = std::atan2(std::sqrt(1.0 - e * e) * std::sin(nu), e + std::cos(nu));
    const double mean = ecc - e * std::sin(ecc);

    const double week = std::floor(epoch / kSecondsPerWeek);
    const double toa = epoch - week * kSecondsPerWeek;
    out.eccentricity = e;
    out.inclination = inc;
    out.semiMajorAxis = a;
    // The almanac model's node at the reference time is Omega0 - rate x toa.
    out.rightAscension = std::remainder(node + w * toa, 2.0 * M_PI);
    out.argumentOfPerigee = perigee;
    out.meanAnomaly = std::remainder(mean, 2.0 * M_PI);
    // Secular drift of the node under J2.
    const double p = a * (1.0 - e * e);
    const double ae = ephemeris::kGlonassEarthRadius;
    out.rateOfRightAscension =
        -1.5 * std::sqrt(gm / (a * a * a)) * ephemeris::kGlonassJ2 * (ae / p) * (ae / p) * std::cos(inc);
    out.referenceTime = toa;
    out.week = static_cast<std::int32_t>(week);
    return true;
}

AlmanacRecord almanacEquivalent(const EphemerisRecord& e)
{
    AlmanacRecord r;
    r.index = e.healthy ? e.index : -e.index;
    r.used = e.healthy ? 1 : 0;
    r.health = e.health;
    r.clockBias = e.clockBias * 1e9;  // ns, as the almanac formats keep it
    r.clockDrift = e.clockDrift * 1e9; // ns/s
    const double week = std::floor(e.referenceEpoch / kSecondsPerWeek);
    const double toa = e.referenceEpoch - week * kSecondsPerWeek;
    if (e.kind == EphemerisKind::Keplerian && !isBeidouGeo(e.index)) {
        const SystemConstants k = constantsOf(systemOf(e.index));
        r.eccentricity = e.eccentricity;
        r.inclination = e.inclination;
        r.semiMajorAxis = e.sqrtA * e.sqrtA;
        // The same node at the reference time, referred to the GPS week's start.
        r.rightAscension = std::remainder(e.rightAscension - k.earthRate * e.toe + orbit::kEarthRate * toa, 2.0 * M_PI);
        r.argumentOfPerigee = e.argumentOfPerigee;
        r.meanAnomaly = e.meanAnomaly;
        r.rateOfRightAscension = e.rightAscensionRate;
        r.referenceTime = toa;
        r.week = static_cast<std::int32_t>(week);
        return r;
    }
    // A state vector: the model's position and velocity at the reference time.
    Ecef p, before, after;
    std::array<double, 3> v{};
    OrbitStatus status = OrbitStatus::Ok;
    if (e.kind == EphemerisKind::GlonassState) {
        p = Ecef{e.position[0], e.position[1], e.position[2]};
        v = e.velocity;
    } else {
        status = keplerianPosition(e, e.referenceEpoch, p);
        if (status == OrbitStatus::Ok) status = keplerianPosition(e, e.referenceEpoch - 1.0, before);
        if (status == OrbitStatus::Ok) status = keplerianPosition(e, e.referenceEpoch + 1.0, after);
        v = {0.5 * (after.x - before.x), 0.5 * (after.y - before.y), 0.5 * (after.z - before.z)};
    }
    if (status != OrbitStatus::Ok || !osculatingElements(p, v, e.referenceEpoch, r)) {
        // No orbit: the record stays present so that the satellite is listed.
        r.semiMajorAxis = 0;
        r.referenceTime = toa;
        r.week = static_cast<std::int32_t>(week);
    }
    return r;
}

} // namespace sitavo
