#include "sitavo/multi_calc.h"

#include <cmath>

namespace sitavo {

namespace {
// Starts beyond this many seconds are not clock times this program can mean.
constexpr double kLargestStart = 9.0e15;
} // namespace

EpochSpan EpochSpan::of(const StationRecord& header)
{
    EpochSpan span;
    const double start = header.start();
    if (!std::isfinite(start) || std::fabs(start) > kLargestStart) return span;
    span.startClock = static_cast<std::int64_t>(std::trunc(start));
    span.step = header.step();
    if (span.step > 0 && header.duration() > 0) span.count = header.duration() / span.step;
    return span;
}

CMultiCalc::CMultiCalc(Engine& engine, StationSource& stations, CLstMultiStation& multistations)
    : engine_(engine), stations_(stations), multistations_(multistations)
{
}

CMultiCalc::Preparation CMultiCalc::prepare(int workMode)
{
    Preparation result;
    records_.clear();
    masks_.clear();
    members_.clear();
    common_.fill(0);
    header_ = StationRecord();

    CMultiStation* ms = workMode == kWorkModeMultistation ? multistations_.current() : nullptr;
    if (ms == nullptr) {
        mode_ = kWorkModeStation;
        result.mode = mode_;
        std::optional<StationRecord> station = stations_.currentStation();
        if (!station) {
            engine_.setUp({});
            return result;
        }
        header_ = *station;
        records_.push_back(*station);
        masks_.push_back(station->maskValues());
        const BlockSetup block{Ecef{station->x(), station->y(), station->z()}, &masks_[0]};
        engine_.setUp({&block, 1});
        members_.push_back({0, double(station->cutoff())});
        azimuths_.assign(1, 0.0);
        result.ready = true;
        return result;
    }

    mode_ = kWorkModeMultistation;
    result.mode = mode_;
    header_ = ms->header;
    for (size_t k = 0; k < ms->members.size(); ++k) {
        std::optional<StationRecord> r = stations_.findStation(ms->members[k]);
        if (!r) result.unknownMembers.push_back(ms->members[k]);
        records_.push_back(r ? *r : StationRecord());
    }
    masks_.reserve(records_.size());
    for (const StationRecord& r : records_) masks_.push_back(r.maskValues());

    // The centre from the records just fetched (the same as CMultiStation::centre).
    Ecef centre;
    for (const StationRecord& r : records_) {
        centre.x += r.x();
        centre.y += r.y();
        centre.z += r.z();
    }
    if (!records_.empty()) {
        const double n = double(records_.size());
        centre = Ecef{centre.x / n, centre.y / n, centre.z / n};
    }
    ms->centrePosition = centre;

    std::vector<BlockSetup> blocks;
    blocks.push_back(BlockSetup{centre, nullptr});
    for (size_t k = 0; k < records_.size(); ++k) {
        const StationRecord& r = records_[k];
        blocks.push_back(BlockSetup{Ecef{r.x(), r.y(), r.z()}, &masks_[k]});
        members_.push_back({static_cast<int>(k + 1), double(r.cutoff())});
    }
    engine_.setUp(blocks);
    azimuths_.assign(members_.size(), 0.0);
    result.ready = !records_.empty();
    return result;
}

bool CMultiCalc::visibleEverywhere(std::int64_t clockTime, int index)
{
    if (!engine_.isUsable(index) || members_.empty()) return false;
    const EngineTime t = engineTime(clockTime);
    for (const Member& m : members_)
        if (!engine_.visibleAt(m.block, t, index, m.cutoffDeg, true)) return false;
    return true;
}

SystemCounts CMultiCalc::countCommon(std::int64_t clockTime)
{
    SystemCounts counts;
    common_.fill(0);
    for (int n = 1; n <= kLastSatIndex; ++n)
        if (visibleEverywhere(clockTime, n)) {
            counts.count(n);
            common_[size_t(n)] = 1;
        }
    return counts;
}

bool CMultiCalc::commonObservation(std::int64_t clockTime, int index, double& azimuthDeg,
                                   double& elevationDeg, bool& visible)
{
    visible = false;
    azimuthDeg = elevationDeg = 0.0;
    if (members_.empty() || !isSelected(engine_.store(), engine_.settings(), index, false)) return false;
    const EngineTime t = engineTime(clockTime);
    // Each station's direction is observed (so that the means are there for
    // plotting even when the satellite is hidden somewhere); the first station
    // that does not see it decides visibility.
    double elevationSum = 0;
    bool everywhere = true;
    size_t k = 0;
    for (const Member& m : members_) {
        double az = 0, el = 0;
        if (!engine_.observeSatellite(m.block, t, index, &az, &el, nullptr, nullptr, true)) return false;
        if (everywhere && !engine_.isVisible(m.block, t, index, az, el, m.cutoffDeg)) everywhere = false;
        azimuths_[k++] = az;
        elevationSum += el;
    }
    azimuthDeg = meanAzimuth(azimuths_.data(), k);
    elevationDeg = elevationSum / double(members_.size());
    if (!everywhere) return true;
    for (const Member& m : members_)
        if (engine_.isObstructed(m.block, azimuthDeg, elevationDeg)) return true;
    visible = true;
    return true;
}

Dops CMultiCalc::commonDilution(std::int64_t clockTime, bool recount)
{
    if (recount) countCommon(clockTime);
    Dops mean;
    if (members_.empty()) return mean;
    const EngineTime t = engineTime(clockTime);
    double sums[5] = {};
    for (const Member& m : members_) {
        const Dops d = engine_.dilution(m.block, t, m.cutoffDeg, &common_);
        const double values[5] = {d.gdop, d.tdop, d.pdop, d.hdop, d.vdop};
        for (int i = 0; i < 5; ++i) sums[i] += values[i]; // a NaN makes the sum NaN
    }
    const double n = double(members_.size());
    mean.gdop = sums[0] / n;
    mean.tdop = sums[1] / n;
    mean.pdop = sums[2] / n;
    mean.hdop = sums[3] / n;
    mean.vdop = sums[4] / n;
    return mean;
}

double CMultiCalc::dilutionOf(std::int64_t clockTime, int selector)
{
    return commonDilution(clockTime, true).bySelector(selector);
}

} // namespace sitavo
