#include "sitavo/grid/grid_compute.h"

#include "sitavo/geodesy.h"
#include "sitavo/station_geometry.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <thread>

namespace sitavo::grid {

namespace {

// Epochs whose satellite positions are computed together before the threads
// walk the points over them: few enough to stay in cache, many enough that a
// point's frame is set up rarely.
constexpr std::int64_t kBatchEpochs = 64;
// Below this distance of sin(elevation) from sin(cut-off) the elevation
// itself decides, computed as the engine computes it.
constexpr double kSineSlack = 1e-9;

// A satellite at one epoch of the batch.
struct SatelliteAt {
    int index;
    int clockGroup;
    bool hasChannelList; // SBAS has no receiver channel list
    Ecef position;
};

// The satellites of each epoch of a batch, one after the other.
struct Batch {
    std::vector<SatelliteAt> satellites;
    std::vector<size_t> begin; // per epoch, plus the end

    std::span<const SatelliteAt> epoch(size_t e) const
    {
        return {satellites.data() + begin[e], begin[e + 1] - begin[e]};
    }
};

// What a point computes per epoch, set up once per cut-off.
struct Visibility {
    double cutoffDeg;
    double sinCutoff;
    bool channelFilter;
    int channels;
    Matrix7 prior;
};

// Elevation as the engine computes it [deg].
double elevationOf(double up, double range)
{
    double c = range > 0 ? up / range : 1.0;
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return std::asin(c) * kRadToDeg;
}

// Visible over an open horizon: above it and at least at the cut-off.
bool aboveCutoff(double elevationDeg, double cutoffDeg)
{
    return elevationDeg > 0.0 && elevationDeg >= cutoffDeg;
}

struct Seen {
    int visible = 0;
    Dops dops;
};

Seen evaluate(const StationGeometry& g, std::span<const SatelliteAt> sats, const Visibility& v)
{
    Matrix7 q = v.prior;
    int perGroup[kClockGroups] = {};
    int rows = 0;
    double units[kSatTableSize][3];
    ChannelCandidate candidates[kSatTableSize];
    int groups[kSatTableSize];
    size_t candidateCount = 0;

    const double(&r)[3][4] = g.rotation;
    for (const SatelliteAt& s : sats) {
        if (v.channelFilter && !s.hasChannelList) continue;
        const double dx = s.position.x - g.position.x;
        const double dy = s.position.y - g.position.y;
        const double dz = s.position.z - g.position.z;
        const double up = r[2][0] * dx + r[2][1] * dy + r[2][2] * dz;
        if (up < 0.0) continue; // below the horizon: never visible
        const double range = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double sine = range > 0 ? up / range : 1.0;
        bool visible;
        double elevation = 0;
        if (v.channelFilter || std::fabs(sine - v.sinCutoff) <= kSineSlack) {
            elevation = elevationOf(up, range);
            visible = aboveCutoff(elevation, v.cutoffDeg);
        } else {
            visible = sine > v.sinCutoff && sine > 0.0;
        }
        if (!visible) continue;
        const double inv = range > 0 ? 1.0 / range : 0.0;
        const double unit[3] = {dx * inv, dy * inv, dz * inv};
        if (v.channelFilter) {
            units[candidateCount][0] = unit[0];
            units[candidateCount][1] = unit[1];
            units[candidateCount][2] = unit[2];
            groups[candidateCount] = s.clockGroup;
            candidates[candidateCount++] = ChannelCandidate{s.index, elevation};
            continue;
        }
        ++perGroup[s.clockGroup];
        ++rows;
        addDopRow(q, unit, s.clockGroup);
    }
    if (v.channelFilter) {
        std::uint8_t admitted[kSatTableSize];
        selectChannels(std::span<const ChannelCandidate>(candidates, candidateCount), v.channels, admitted);
        for (size_t c = 0; c < candidateCount; ++c) {
            if (!admitted[c]) continue;
            ++perGroup[groups[c]];
            ++rows;
            addDopRow(q, units[c], groups[c]);
        }
    }
    Seen seen;
    seen.visible = rows;
    seen.dops = dopsOf(q, perGroup, rows, g.rotation);
    return seen;
}

void accumulate(PointStats& p, const Seen& seen, double pdopLimit)
{
    p.minVisible = std::min(p.minVisible, std::int32_t(seen.visible));
    p.maxVisible = std::max(p.maxVisible, std::int32_t(seen.visible));
    p.visibleSum += seen.visible;
    ++p.epochs;
    p.dops[kGridGdop].add(seen.dops.gdop);
    p.dops[kGridPdop].add(seen.dops.pdop);
    p.dops[kGridHdop].add(seen.dops.hdop);
    p.dops[kGridVdop].add(seen.dops.vdop);
    if (seen.dops.pdop <= pdopLimit) ++p.pdopWithinLimit; // false for NaN
}

// Points [first, last) of the result over the epochs of a batch.
void walkPoints(const GridArea& area, std::int64_t firstPoint, std::vector<PointStats>& stats, size_t first,
                size_t last, const Batch& batch, const Visibility& v, double pdopLimit)
{
    const int columns = area.columns();
    const size_t epochCount = batch.begin.size() - 1;
    StationGeometry g;
    for (size_t i = first; i < last; ++i) {
        const std::int64_t point = firstPoint + std::int64_t(i);
        const int row = int(point / columns);
        const int column = int(point % columns);
        setUpStation(g, geodeticToEcef(area.latitudeDeg(row), area.longitudeDeg(column), area.heightM), nullptr);
        for (size_t e = 0; e < epochCount; ++e) accumulate(stats[i], evaluate(g, batch.epoch(e), v), pdopLimit);
    }
}

} // namespace

std::vector<PointStats> computeGrid(Engine& engine, const GridArea& area, std::int64_t firstPoint,
                                    std::int64_t count, const GridEpochs& epochs, const GridOptions& options,
                                    const GridProgress& progress)
{
    std::vector<PointStats> stats(size_t(std::max<std::int64_t>(count, 0)));
    if (count <= 0 || epochs.count <= 0) return stats;

    Visibility v;
    v.cutoffDeg = options.cutoffDeg;
    v.sinCutoff = std::sin(options.cutoffDeg * kDegToRad);
    v.channelFilter = engine.settings().channelFilter != 0;
    v.channels = engine.settings().channelCount;
    for (int i = 0; i < kDopUnknowns; ++i)
        for (int j = 0; j < kDopUnknowns; ++j) v.prior[size_t(i)][size_t(j)] = i == j ? kDopPriorCofactor : 0.0;

    std::vector<int> usable;
    for (int n = 1; n <= kLastSatIndex; ++n)
        if (engine.isUsable(n)) usable.push_back(n);

    const int threads = std::clamp<std::int64_t>(options.threads, 1, count);
    const std::int64_t total = count * epochs.count * std::int64_t(usable.size());
    std::int64_t done = 0;
    Batch batch;
    for (std::int64_t e0 = 0; e0 < epochs.count; e0 += kBatchEpochs) {
        const std::int64_t e1 = std::min(epochs.count, e0 + kBatchEpochs);
        batch.satellites.clear();
        batch.begin.assign(1, 0);
        for (std::int64_t e = e0; e < e1; ++e) {
            const EngineTime t = epochs.start + e * epochs.step;
            for (int n : usable) {
                Ecef p;
                if (engine.satellitePosition(t, n, p))
                    batch.satellites.push_back(SatelliteAt{n, clockGroupOf(n), systemOf(n) != SatSystem::Sbas, p});
            }
            batch.begin.push_back(batch.satellites.size());
        }
        if (threads == 1) {
            walkPoints(area, firstPoint, stats, 0, stats.size(), batch, v, options.pdopLimit);
        } else {
            std::vector<std::jthread> workers;
            workers.reserve(size_t(threads));
            for (int k = 0; k < threads; ++k) {
                const size_t first = stats.size() * size_t(k) / size_t(threads);
                const size_t last = stats.size() * size_t(k + 1) / size_t(threads);
                workers.emplace_back([&, first, last] {
                    walkPoints(area, firstPoint, stats, first, last, batch, v, options.pdopLimit);
                });
            }
        }
        done += count * (e1 - e0) * std::int64_t(usable.size());
        if (progress) progress(done, total);
    }
    return stats;
}

} // namespace sitavo::grid
