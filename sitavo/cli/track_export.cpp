#include "track_export.h"

#include "sitavo/geodesy.h"

#include "platform/atomic_file.h"
#include "platform/c_numbers.h"
#include "platform/markup_text.h"

#include <cmath>
#include <vector>

namespace sitavo::cli {

namespace {

struct Point {
    double lonDeg;
    double latDeg;
};

// One visible pass: its satellite, first and last epochs, and its points.
struct Pass {
    std::string label;
    std::int64_t firstClock = 0;
    std::int64_t lastClock = 0;
    std::vector<Point> points;
};

// Where the line of sight from `station` along `unit` meets the sphere of
// radius |station| + h: a spherical shell around the station's own radius.
bool piercePoint(const Ecef& station, const double (&unit)[3], Point& p)
{
    const double r = std::sqrt(station.x * station.x + station.y * station.y + station.z * station.z);
    const double shell = r + kPiercingHeightM;
    const double b = station.x * unit[0] + station.y * unit[1] + station.z * unit[2];
    const double c = r * r - shell * shell;
    const double s = -b + std::sqrt(b * b - c); // c < 0: one root ahead
    const Ecef q{station.x + s * unit[0], station.y + s * unit[1], station.z + s * unit[2]};
    const Geodetic g = ecefToGeodetic(q);
    p = {g.longitudeDeg, g.latitudeDeg};
    return std::isfinite(p.lonDeg) && std::isfinite(p.latDeg);
}

std::vector<Pass> passesOf(Computation& run, TrackKind kind)
{
    Engine& engine = run.engine();
    CMultiCalc& calc = run.calc();
    const EpochSpan& span = run.span();
    const Ecef station = engine.block(0).station.position;
    std::vector<Pass> passes;
    for (int n : run.usableSatellites()) {
        Pass current;
        auto close = [&] {
            if (!current.points.empty()) passes.push_back(current);
            current = Pass{};
        };
        for (std::int64_t k = 0; k < span.count; ++k) {
            const std::int64_t clock = span.clockTime(k);
            const EngineTime t = calc.engineTime(clock);
            double az = 0, el = 0, lat = 0, lon = 0;
            if (!engine.observeSatellite(0, t, n, &az, &el, &lat, &lon, false) ||
                !engine.isVisible(0, t, n, az, el, run.cutoffDeg())) {
                close();
                continue;
            }
            Point p{lon, lat};
            if (kind == TrackKind::Sky) {
                const double e = el * kDegToRad, a = az * kDegToRad;
                // Line of sight from north/east/up to Earth-fixed axes.
                const double local[3] = {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
                const auto& rot = engine.block(0).station.rotation;
                double unit[3];
                for (int i = 0; i < 3; ++i)
                    unit[i] = rot[0][i] * local[0] + rot[1][i] * local[1] + rot[2][i] * local[2];
                if (!piercePoint(station, unit, p)) continue;
            }
            if (current.points.empty()) {
                current.label = run.store().label(n, true);
                current.firstClock = clock;
            }
            current.lastClock = clock;
            current.points.push_back(p);
        }
        close();
    }
    return passes;
}

// The pieces of a track, cut where it crosses the date line (at the edge, on both sides).
std::vector<std::vector<Point>> piecesOf(const std::vector<Point>& points)
{
    std::vector<std::vector<Point>> pieces(1);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0 && std::fabs(points[i].lonDeg - points[i - 1].lonDeg) > 180.0) {
            const Point& a = points[i - 1];
            const Point& b = points[i];
            const double edge = a.lonDeg > 0 ? 180.0 : -180.0;
            const double bLon = b.lonDeg + (edge > 0 ? 360.0 : -360.0);
            const double f = (edge - a.lonDeg) / (bLon - a.lonDeg);
            const double lat = a.latDeg + f * (b.latDeg - a.latDeg);
            pieces.back().push_back({edge, lat});
            pieces.push_back({{-edge, lat}});
        }
        pieces.back().push_back(points[i]);
    }
    return pieces;
}

std::string coordinate(const Point& p, bool kml)
{
    return kml ? platform::formatC("%.6f,%.6f,0", p.lonDeg, p.latDeg)
               : platform::formatC("[%.6f,%.6f]", p.lonDeg, p.latDeg);
}

std::string jsonEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            out += platform::formatC("\\u%04x", c);
            continue;
        }
        out += c;
    }
    return out;
}

std::string geoJson(const std::vector<Pass>& passes, TrackKind kind, const std::string& station)
{
    const char* what = kind == TrackKind::Ground ? "ground track" : "sky track at 350 km";
    std::string text = "{\"type\":\"FeatureCollection\",\"features\":[";
    for (size_t i = 0; i < passes.size(); ++i) {
        const Pass& p = passes[i];
        text += i == 0 ? "\n" : ",\n";
        text += "{\"type\":\"Feature\",\"properties\":{\"satellite\":\"" + jsonEscaped(p.label) + "\",\"station\":\"" +
                jsonEscaped(station) + "\",\"kind\":\"" + what + "\",\"start\":\"" + isoClockTime(p.firstClock) +
                "\",\"end\":\"" + isoClockTime(p.lastClock) + "\"},\"geometry\":{\"type\":\"MultiLineString\",\"coordinates\":[";
        bool firstPiece = true;
        for (const auto& piece : piecesOf(p.points)) {
            text += firstPiece ? "[" : ",[";
            firstPiece = false;
            for (size_t k = 0; k < piece.size(); ++k) text += (k ? "," : "") + coordinate(piece[k], false);
            text += "]";
        }
        text += "]}}";
    }
    return text + "\n]}\n";
}

std::string kml(const std::vector<Pass>& passes, TrackKind kind, const std::string& station)
{
    const char* what = kind == TrackKind::Ground ? "ground tracks" : "sky tracks at 350 km";
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>" +
                       platform::escapeMarkup(station) + ": " + what + "</name>\n";
    for (const Pass& p : passes) {
        text += "<Placemark><name>" + platform::escapeMarkup(p.label) + "</name><description>" + isoClockTime(p.firstClock) +
                " - " + isoClockTime(p.lastClock) + "</description><MultiGeometry>";
        for (const auto& piece : piecesOf(p.points)) {
            text += "<LineString><tessellate>1</tessellate><coordinates>";
            for (size_t k = 0; k < piece.size(); ++k) text += (k ? " " : "") + coordinate(piece[k], true);
            text += "</coordinates></LineString>";
        }
        text += "</MultiGeometry></Placemark>\n";
    }
    return text + "</Document>\n</kml>\n";
}

} // namespace

int writeTracks(Computation& run, TrackKind kind, TrackFormat format, const std::string& path)
{
    if (run.multistation()) throw UsageError("--out: tracks are exported for a single station");
    const std::vector<Pass> passes = passesOf(run, kind);
    const std::string text =
        format == TrackFormat::GeoJson ? geoJson(passes, kind, run.name()) : kml(passes, kind, run.name());
    std::string error;
    if (!platform::writeFileAtomically(path, text, &error)) throw Failure("cannot write " + path + ": " + error);
    return int(passes.size());
}

} // namespace sitavo::cli
