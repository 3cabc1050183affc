#include "sitavo/observed/comparison.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace sitavo::observed {
namespace {

/// Distinct passes a cell keeps: more than any rule asks for.
constexpr std::size_t kPassesKept = 8;

struct Run {
    bool open = false;
    std::size_t first = 0;
    std::size_t last = 0;
    double azimuthStart = 0;
    double azimuthEnd = 0;
    double elevationMin = 0;
    double elevationMax = 0;
    std::vector<std::pair<double, double>> marginSamples; ///< (azimuth, elevation) well above the cut-off
};

struct Satellite {
    int index = 0;
    sondrel::SatelliteId id;
    const sondrel::SatelliteTrack* track = nullptr;
    bool usable = false;
    std::size_t cursor = 0; ///< entries of track->trackedRuns not after the current epoch
    Run run;
    bool orbitFailed = false;
};

int azimuthCell(double azimuth)
{
    int a = static_cast<int>(std::floor(azimuth / MaskEvidence::kCellDeg));
    a %= MaskEvidence::kAzimuthCells;
    return a < 0 ? a + MaskEvidence::kAzimuthCells : a;
}

int elevationCell(double elevation)
{
    const int e = static_cast<int>(std::floor(elevation / MaskEvidence::kCellDeg));
    return std::clamp(e, 0, MaskEvidence::kElevationCells - 1);
}

} // namespace

namespace {

/// RINEX labels SBAS satellites by PRN minus 100 (S20 is PRN 120).
constexpr int kSbasLabelOffset = 100;

} // namespace

int satIndexOf(sondrel::SatelliteId id)
{
    const SatSystem system = systemOfLetter(id.system);
    return indexOf(system, system == SatSystem::Sbas ? id.prn + kSbasLabelOffset : id.prn);
}

sondrel::SatelliteId satelliteOf(int index)
{
    const SatSystem system = systemOf(index);
    if (system == SatSystem::Sbas) return {'S', index - kSbasLabelOffset};
    if (system == SatSystem::None) return {' ', 0};
    return {systemLetter(system), shownNumber(index)};
}

double Counts::shareTracked() const
{
    return predicted > 0 ? double(trackedOfPredicted) / double(predicted) : std::numeric_limits<double>::quiet_NaN();
}

double Counts::sharePredicted() const
{
    return tracked > 0 ? double(predictedOfTracked) / double(tracked) : std::numeric_limits<double>::quiet_NaN();
}

Comparison compareWithForecast(const sondrel::ObservationScan& scan, Engine& engine, double cutoffDeg,
                               const ComparisonProgress& progress)
{
    Comparison result;
    const AlmanacStore& store = engine.store();
    const SystemSettings& settings = engine.settings();

    // The systems the file holds: a receiver that records no satellite of a
    // system does not track it, whatever the forecast says.
    std::array<bool, sondrel::kSystemCount> inFile{};
    for (const sondrel::SatelliteTrack& track : scan.satellites)
        if (const int k = sondrel::systemIndex(track.id.system); k >= 0) inFile[static_cast<std::size_t>(k)] = true;

    // Every satellite the almanac knows in those systems (when enabled), with
    // its track when the file has one; tracked satellites without a place in
    // the almanac are counted apart.
    std::vector<Satellite> satellites;
    for (int index = 1; index <= kLastSatIndex; ++index) {
        if (!store.isPresent(index) || !settings.enabled(systemOf(index))) continue;
        if (!inFile[static_cast<std::size_t>(sondrel::systemIndex(satelliteOf(index).system))]) continue;
        Satellite s;
        s.index = index;
        s.id = satelliteOf(index);
        s.track = scan.find(s.id);
        s.usable = engine.isUsable(index);
        satellites.push_back(s);
    }
    for (const sondrel::SatelliteTrack& track : scan.satellites) {
        const int index = satIndexOf(track.id);
        if (index > 0 && store.isPresent(index) && settings.enabled(systemOf(index))) continue;
        if (index > 0 && !settings.enabled(systemOf(index))) continue; // a system left out of the comparison
        result.unknown.push_back({track.id, track.trackedEpochs});
    }

    std::array<Counts, sondrel::kSystemCount> bySystem;
    for (int k = 0; k < sondrel::kSystemCount; ++k) bySystem[static_cast<std::size_t>(k)].system = sondrel::kSystemLetters[k];
    std::int32_t passCount = 0;
    const double marginElevation = cutoffDeg + LearnRules{}.marginDeg;

    auto closeRun = [&](Satellite& s) {
        Run& run = s.run;
        if (!run.open) return;
        run.open = false;
        result.missedPasses.push_back({s.id, run.first, run.last, run.azimuthStart, run.azimuthEnd, run.elevationMin,
                                       run.elevationMax});
        if (scan.epochs[run.last] - scan.epochs[run.first] >= kLongMissSeconds) {
            const std::int32_t pass = passCount++;
            for (const auto& [az, el] : run.marginSamples) {
                MaskEvidence::Cell& cell = result.evidence.at(azimuthCell(az), elevationCell(el));
                ++cell.missed;
                cell.highestMissed = std::max(cell.highestMissed, el);
                if (cell.passes.size() < kPassesKept &&
                    std::find(cell.passes.begin(), cell.passes.end(), pass) == cell.passes.end())
                    cell.passes.push_back(pass);
            }
        }
        run.marginSamples.clear();
    };

    const std::int64_t total = static_cast<std::int64_t>(scan.epochs.size());
    for (std::size_t e = 0; e < scan.epochs.size(); ++e) {
        const EngineTime t = static_cast<EngineTime>(std::llround(scan.epochs[e]));
        for (Satellite& s : satellites) {
            bool tracked = false;
            if (s.track != nullptr) {
                const std::vector<std::uint32_t>& runs = s.track->trackedRuns;
                while (s.cursor < runs.size() && runs[s.cursor] <= e) ++s.cursor;
                tracked = (s.cursor & 1) != 0;
            }
            if (!s.usable && !tracked) {
                closeRun(s);
                continue;
            }
            double azimuth = 0, elevation = 0;
            if (!engine.observeSatellite(0, t, s.index, &azimuth, &elevation, nullptr, nullptr, false)) {
                if (!s.orbitFailed) result.orbitFailures.push_back(s.index);
                s.orbitFailed = true;
                closeRun(s);
                continue;
            }
            const bool predicted = s.usable && engine.isVisible(0, t, s.index, azimuth, elevation, cutoffDeg);
            Counts& counts = bySystem[static_cast<std::size_t>(sondrel::systemIndex(s.id.system))];
            if (predicted) {
                ++counts.predicted;
                if (tracked) ++counts.trackedOfPredicted;
                if (elevation >= marginElevation) ++result.evidence.at(azimuthCell(azimuth), elevationCell(elevation)).predicted;
            }
            if (tracked) {
                ++counts.tracked;
                if (elevation > 0) ++counts.predictedOfTracked;
            }
            if (predicted && !tracked) {
                Run& run = s.run;
                if (!run.open) {
                    run = Run{};
                    run.open = true;
                    run.first = e;
                    run.azimuthStart = azimuth;
                    run.elevationMin = run.elevationMax = elevation;
                }
                run.last = e;
                run.azimuthEnd = azimuth;
                run.elevationMin = std::min(run.elevationMin, elevation);
                run.elevationMax = std::max(run.elevationMax, elevation);
                if (elevation >= marginElevation) run.marginSamples.emplace_back(azimuth, elevation);
            } else {
                closeRun(s);
            }
        }
        if (progress) progress(static_cast<std::int64_t>(e) + 1, total);
    }
    for (Satellite& s : satellites) closeRun(s);

    for (const Counts& c : bySystem) {
        if (c.predicted == 0 && c.tracked == 0) continue;
        result.systems.push_back(c);
        result.all.predicted += c.predicted;
        result.all.trackedOfPredicted += c.trackedOfPredicted;
        result.all.tracked += c.tracked;
        result.all.predictedOfTracked += c.predictedOfTracked;
    }
    std::stable_sort(result.missedPasses.begin(), result.missedPasses.end(),
                     [](const MissedPass& a, const MissedPass& b) { return a.firstEpoch < b.firstEpoch; });
    return result;
}

ObstructionMask learnMask(const MaskEvidence& evidence, double cutoffDeg, const LearnRules& rules, int* sectors)
{
    ObstructionMask mask{};
    int obstructed = 0;
    const int firstCell = elevationCell(std::max(0.0, cutoffDeg + rules.marginDeg));
    for (int a = 0; a < MaskEvidence::kAzimuthCells; ++a) {
        double limit = 0;
        for (int e = firstCell; e < MaskEvidence::kElevationCells; ++e) {
            const MaskEvidence::Cell& cell = evidence.at(a, e);
            if (cell.predicted < rules.minSamples) continue; // too little seen: neither clear nor blocked
            const double share = double(cell.missed) / double(cell.predicted);
            if (static_cast<int>(cell.passes.size()) >= rules.minPasses && share >= rules.minMissedShare)
                limit = std::max(limit, cell.highestMissed);
            else if (share < rules.maxClearShare)
                break; // open sky: an obstruction above it cannot be told from the mask's one limit
        }
        if (limit <= 0) continue;
        ++obstructed;
        const double value = std::min(90.0, std::ceil(limit));
        const int from = static_cast<int>(a * MaskEvidence::kCellDeg);
        for (int k = from; k < from + static_cast<int>(MaskEvidence::kCellDeg); ++k) mask[static_cast<std::size_t>(k)] = value;
    }
    if (sectors != nullptr) *sectors = obstructed;
    return mask;
}

} // namespace sitavo::observed
