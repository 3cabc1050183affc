#include "sitavo/glonass_orbit.h"

#include <cmath>

namespace sitavo {

GlonassTrajectory::GlonassTrajectory(const EphemerisRecord& record) : record_(record)
{
    valid_ = record.kind == EphemerisKind::GlonassState && std::isfinite(record.referenceEpoch);
    State s{};
    for (int i = 0; i < 3; ++i) {
        s.p[i] = record.position[size_t(i)];
        s.v[i] = record.velocity[size_t(i)];
        if (!std::isfinite(s.p[i]) || !std::isfinite(s.v[i]) ||
            !std::isfinite(record.acceleration[size_t(i)]))
            valid_ = false;
    }
    const double r = std::sqrt(s.p[0] * s.p[0] + s.p[1] * s.p[1] + s.p[2] * s.p[2]);
    // Below the Earth's radius or beyond the Moon is no GLONASS state.
    if (!(r > ephemeris::kGlonassEarthRadius && r < 4e8)) valid_ = false;
    forward_.push_back(s);
    backward_.push_back(s);
}

void GlonassTrajectory::derivative(const State& s, double t, State& d) const
{
    constexpr double gm = ephemeris::kGlonass.gm;
    constexpr double w = ephemeris::kGlonass.earthRate;
    constexpr double ae = ephemeris::kGlonassEarthRadius;
    constexpr double j2 = ephemeris::kGlonassJ2;
    const double x = s.p[0], y = s.p[1], z = s.p[2];
    const double r2 = x * x + y * y + z * z;
    const double r = std::sqrt(r2);
    const double mu = gm / (r2 * r);                           // GM / r^3
    const double j = 1.5 * j2 * gm * ae * ae / (r2 * r2 * r);  // 3/2 J2 GM ae^2 / r^5
    const double zz = 5.0 * z * z / r2;
    // The broadcast luni-solar acceleration holds within the validity window only.
    const bool nearTb = std::fabs(t - record_.referenceEpoch) <= ephemeris::kGlonassHalfWindow;
    const double ax = nearTb ? record_.acceleration[0] : 0.0;
    const double ay = nearTb ? record_.acceleration[1] : 0.0;
    const double az = nearTb ? record_.acceleration[2] : 0.0;
    d.p[0] = s.v[0];
    d.p[1] = s.v[1];
    d.p[2] = s.v[2];
    d.v[0] = -mu * x - j * x * (1.0 - zz) + w * w * x + 2.0 * w * s.v[1] + ax;
    d.v[1] = -mu * y - j * y * (1.0 - zz) + w * w * y - 2.0 * w * s.v[0] + ay;
    d.v[2] = -mu * z - j * z * (3.0 - zz) + az;
}

GlonassTrajectory::State GlonassTrajectory::step(const State& s, double t0, double h) const
{
    State k1, k2, k3, k4, tmp;
    auto along = [&](const State& k, double f) {
        for (int i = 0; i < 3; ++i) {
            tmp.p[i] = s.p[i] + f * k.p[i];
            tmp.v[i] = s.v[i] + f * k.v[i];
        }
        return tmp;
    };
    derivative(s, t0, k1);
    derivative(along(k1, 0.5 * h), t0 + 0.5 * h, k2);
    derivative(along(k2, 0.5 * h), t0 + 0.5 * h, k3);
    derivative(along(k3, h), t0 + h, k4);
    State out;
    for (int i = 0; i < 3; ++i) {
        out.p[i] = s.p[i] + h / 6.0 * (k1.p[i] + 2.0 * k2.p[i] + 2.0 * k3.p[i] + k4.p[i]);
        out.v[i] = s.v[i] + h / 6.0 * (k1.v[i] + 2.0 * k2.v[i] + 2.0 * k3.v[i] + k4.v[i]);
    }
    return out;
}

OrbitStatus GlonassTrajectory::positionAt(double time, Ecef& position)
{
    position = Ecef{};
    if (!valid_) return OrbitStatus::InvalidElements;
    const double dt = time - record_.referenceEpoch;
    if (!(std::fabs(dt) <= glonass::kMaxSpan)) return OrbitStatus::NoOrbit;
    const double sign = dt < 0 ? -1.0 : 1.0;
    std::vector<State>& nodes = dt < 0 ? backward_ : forward_;
    const auto whole = static_cast<std::size_t>(std::floor(std::fabs(dt) / glonass::kStep));
    while (nodes.size() <= whole) {
        const std::size_t k = nodes.size() - 1;
        const double t0 = record_.referenceEpoch + sign * glonass::kStep * double(k);
        nodes.push_back(step(nodes[k], t0, sign * glonass::kStep));
    }
    const double t0 = record_.referenceEpoch + sign * glonass::kStep * double(whole);
    const double rest = time - t0;
    const State s = rest == 0.0 ? nodes[whole] : step(nodes[whole], t0, rest);
    if (!std::isfinite(s.p[0]) || !std::isfinite(s.p[1]) || !std::isfinite(s.p[2]))
        return OrbitStatus::InvalidElements;
    position = Ecef{s.p[0], s.p[1], s.p[2]};
    return OrbitStatus::Ok;
}

OrbitStatus glonassPosition(const EphemerisRecord& record, double time, Ecef& position)
{
    GlonassTrajectory path(record);
    return path.positionAt(time, position);
}

} // namespace sitavo
