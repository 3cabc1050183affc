#include "sky_mask.h"

#include <cmath>
#include <numbers>

namespace graphon {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kMaskSize = 360;

// A limit above 0 obstructs; 0, below 0 or not a number leaves the azimuth clear.
bool obstructed(double limitDeg) { return limitDeg > 0.0; }

int wholeAzimuth(double azimuthDeg)
{
    return static_cast<int>(std::lround(azimuthDeg)) % kMaskSize;
}

} // namespace

SkyPosition skyPosition(double x, double y)
{
    double az = std::atan2(x, y) / kDegree;
    if (az < 0) az += 360.0;
    if (az >= 360.0) az -= 360.0;
    return {az, 90.0 - std::sqrt(x * x + y * y)};
}

PlotPoint skyPoint(double azimuthDeg, double elevationDeg)
{
    double r = 90.0 - elevationDeg;
    return {r * std::sin(azimuthDeg * kDegree), r * std::cos(azimuthDeg * kDegree)};
}

MaskShape maskShape(const double* mask)
{
    MaskShape shape;
    if (mask == nullptr) return shape;
    int start = -1;
    for (int az = 0; az < kMaskSize; ++az)
        if (!obstructed(mask[az])) {
            start = az;
            break;
        }
    if (start < 0) {
        // Obstructed all around: the ring between the horizon and the limits.
        std::vector<PlotPoint> inner, outer;
        for (int az = 0; az < kMaskSize; ++az) {
            inner.push_back(skyPoint(az, mask[az]));
            outer.push_back(skyPoint(az, 0.0));
        }
        shape.push_back(inner);
        shape.push_back(outer);
        return shape;
    }
    // Walk once around from a clear azimuth, so that a run across north is one run.
    std::vector<int> run;
    auto closeRun = [&]() {
        if (run.empty()) return;
        std::vector<PlotPoint> polygon;
        for (int az : run) polygon.push_back(skyPoint(az, mask[az % kMaskSize]));
        for (auto it = run.rbegin(); it != run.rend(); ++it) polygon.push_back(skyPoint(*it, 0.0));
        shape.push_back(polygon);
        run.clear();
    };
    for (int k = 1; k <= kMaskSize; ++k) {
        int az = start + k; // may exceed 359: the angle keeps growing across north
        if (obstructed(mask[az % kMaskSize]))
            run.push_back(az);
        else
            closeRun();
    }
    closeRun();
    return shape;
}

bool MaskEditor::press(bool raise, SkyPosition p)
{
    if (!(p.elevationDeg >= 0.0)) return false;
    editing_ = true;
    raise_ = raise;
    a_ = wholeAzimuth(p.azimuthDeg);
    e_ = p.elevationDeg;
    return true;
}

bool MaskEditor::move(SkyPosition p, double* mask)
{
    if (!editing_ || !(p.elevationDeg >= 0.0)) return false;
    int b = wholeAzimuth(p.azimuthDeg);
    int bWay = b;
    if (a_ < 90 && bWay > 270) bWay -= 360;
    if (bWay < 90 && a_ > 270) bWay += 360;
    if (mask != nullptr && bWay != a_) {
        int dir = bWay > a_ ? 1 : -1;
        for (int d = a_; d != bWay; d += dir) {
            double x = e_ + static_cast<double>(d - a_) / (bWay - a_) * (p.elevationDeg - e_);
            double& limit = mask[(d + 360) % 360];
            if (raise_ ? x > limit : x < limit) limit = x;
        }
    }
    a_ = b;
    e_ = p.elevationDeg;
    return true;
}

bool MaskEditor::release()
{
    bool was = editing_;
    editing_ = false;
    return was;
}

} // namespace graphon
