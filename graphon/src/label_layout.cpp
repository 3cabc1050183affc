#include "label_layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace graphon {
namespace {

// Rectangles of the labels placed so far, filed in cells of about a label's
// size so that a new label is only compared with its neighbours.
class LabelGrid {
public:
    LabelGrid(double cellWidth, double cellHeight) : cw_(std::max(cellWidth, 1.0)), ch_(std::max(cellHeight, 1.0)) {}

    bool overlaps(const QRectF& r) const
    {
        bool hit = false;
        visit(r, [&](long long key) {
            auto it = cells_.find(key);
            if (it == cells_.end()) return;
            for (std::size_t i : it->second)
                if (rects_[i].intersects(r)) hit = true;
        });
        return hit;
    }

    void add(const QRectF& r)
    {
        rects_.push_back(r);
        visit(r, [&](long long key) { cells_[key].push_back(rects_.size() - 1); });
    }

private:
    template <class F>
    void visit(const QRectF& r, F f) const
    {
        long long x0 = static_cast<long long>(std::floor(r.left() / cw_));
        long long x1 = static_cast<long long>(std::floor(r.right() / cw_));
        long long y0 = static_cast<long long>(std::floor(r.top() / ch_));
        long long y1 = static_cast<long long>(std::floor(r.bottom() / ch_));
        for (long long x = x0; x <= x1; ++x)
            for (long long y = y0; y <= y1; ++y) f(x * 1000003LL + y);
    }

    double cw_, ch_;
    std::vector<QRectF> rects_;
    std::unordered_map<long long, std::vector<std::size_t>> cells_;
};

QRectF boxAt(const LabelRequest& r, const LabelRoom& room, int corner)
{
    const bool left = corner == 1 || corner == 3;
    const bool below = corner == 2 || corner == 3;
    const double w = r.size.width(), h = r.size.height();
    const double x = left ? r.at.x() - room.offset - w : r.at.x() + room.offset;
    const double y = below ? r.at.y() + room.offset - room.rise : r.at.y() - room.offset - h + room.rise;
    return QRectF(x, y, w, h);
}

} // namespace

std::vector<PlacedLabel> placeLabels(const std::vector<LabelRequest>& requests, const LabelRoom& room)
{
    std::vector<PlacedLabel> placed;
    if (requests.empty()) return placed;
    double cellW = 1, cellH = 1;
    for (const LabelRequest& r : requests) {
        cellW = std::max(cellW, r.size.width());
        cellH = std::max(cellH, r.size.height());
    }
    LabelGrid taken(cellW, cellH);
    std::unordered_map<std::uint64_t, std::vector<QPointF>> anchors; // of the placed labels, by key
    const int first = std::clamp(room.corner, 0, 3);
    auto repeats = [&](const LabelRequest& r) {
        if (r.key == 0 || room.repeatRadius <= 0) return false;
        auto it = anchors.find(r.key);
        if (it == anchors.end()) return false;
        for (const QPointF& a : it->second)
            if (std::hypot(a.x() - r.at.x(), a.y() - r.at.y()) <= room.repeatRadius) return true;
        return false;
    };
    auto place = [&](std::size_t i) {
        if (repeats(requests[i])) return;
        for (int k = 0; k < 4; ++k) {
            const QRectF box = boxAt(requests[i], room, (first + k) % 4);
            if (!room.room.contains(box) || taken.overlaps(box)) continue;
            taken.add(box);
            placed.push_back({i, box});
            if (requests[i].key != 0) anchors[requests[i].key].push_back(requests[i].at);
            return;
        }
    };
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (requests[i].priority) place(i);
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (!requests[i].priority) place(i);
    return placed;
}

} // namespace graphon
