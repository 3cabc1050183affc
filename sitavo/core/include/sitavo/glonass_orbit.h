#pragma once
// GLONASS positions from the broadcast state vector: the equations of motion
// of the GLONASS interface document in the rotating PZ-90 frame (central
// term, J2, centrifugal and Coriolis terms, the broadcast luni-solar
// acceleration) integrated by fourth-order Runge-Kutta from tb.
//
// The luni-solar acceleration is the value at tb and holds only near it: it is
// applied within the record's validity window (tb +/- 15 min) and left out
// beyond, where a forecast from an old record goes on under the J2 model
// alone (over a day this stays within a few kilometres of the later records'
// positions; see the tests).
#include "sitavo/ephemeris.h"

#include <vector>

namespace sitavo {

namespace glonass {
inline constexpr double kStep = 60.0; ///< largest integration step [s]
/// Integration is refused this far from tb [s] (ten days).
inline constexpr double kMaxSpan = 10.0 * 86400.0;
} // namespace glonass

/// The integrated path of one GLONASS record. Positions are always integrated
/// the same way, whatever was asked before: whole steps of kStep from tb
/// towards the epoch, then one shorter step; the states at the whole steps are
/// kept, so a span stepped through in order costs one step per epoch.
class GlonassTrajectory {
public:
    explicit GlonassTrajectory(const EphemerisRecord& record);

    /// @brief Earth-fixed position [m] at `time` [s, GPS time scale].
    OrbitStatus positionAt(double time, Ecef& position);

    const EphemerisRecord& record() const { return record_; }

private:
    struct State {
        double p[3];
        double v[3];
    };
    State step(const State& s, double t0, double h) const;
    void derivative(const State& s, double t, State& d) const;

    EphemerisRecord record_;
    bool valid_ = false;
    std::vector<State> forward_;  // states at tb + k * kStep, k = 0, 1, ...
    std::vector<State> backward_; // states at tb - k * kStep, k = 0, 1, ...
};

/// @brief One position without keeping anything (for tests and one-off use).
OrbitStatus glonassPosition(const EphemerisRecord& record, double time, Ecef& position);

} // namespace sitavo
