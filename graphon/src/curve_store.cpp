/*
 * Keeps a plot's curves in fixed slots of owned Curve objects handed out from a stack of free
 * indices; each curve stores points in a growing vector or a ring and answers point and bounds
 * queries. A data source function, once set, replaces the stored points for count() and point(),
 * and difference builds a new curve from two others through those same queries. cutText and
 * copyText bound names and marker labels at UTF-8 character boundaries.
 */
#include "curve_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace graphon {

std::string cutText(const char* text, std::size_t maxBytes)
{
    if (text == nullptr) return {};
    std::size_t n = ::strnlen(text, maxBytes + 1);
    if (n > maxBytes) {
        // Example: maxBytes 9 with a two-byte character in bytes 8 and 9: text[9] is a
        // continuation byte, so n drops to 8 and the whole character is left out.
        n = maxBytes;
        // Step back over continuation bytes so that no character is cut in two.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    return std::string(text, n);
}

void copyText(char* out, std::size_t size, const char* text)
{
    if (size == 0) return;
    // size - 1 leaves room for the NUL; size 0 writes nothing.
    std::string s = cutText(text, size - 1);
    std::memcpy(out, s.data(), s.size());
    out[s.size()] = '\0';
}

void Bounds::reset()
{
    // Starting at the extremes lets the first add set all four bounds.
    constexpr double big = std::numeric_limits<double>::max();
    xMin = big;
    xMax = -big;
    yMin = big;
    yMax = -big;
    any = false;
}

void Bounds::add(double x, double y)
{
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
    any = true;
}

Curve::Curve(int capacityHint, bool ring) : ring_(ring)
{
    points_.assign(static_cast<std::size_t>(std::max(capacityHint, 1)), CurvePoint{0.0, 0.0, kPointValid});
}

int Curve::slotOf(int i) const
{
    if (!ring_) return i;
    int cap = capacity();
    // The oldest point lies count_ slots behind writePos_; the second modulo makes a negative
    // remainder positive. Example: capacity 4, writePos_ 1, count_ 4: point 0 is slot 1, point 3
    // slot 0.
    return ((writePos_ - count_ + i) % cap + cap) % cap;
}

void Curve::addPoint(double x, double y, bool valid, double gapThreshold, bool marker)
{
    // Example: capacity 1 doubles to 2 before the first point is stored.
    if (!ring_ && count_ + 1 >= capacity()) {
        // Keep one spare slot: the store doubles when it becomes full.
        points_.resize(points_.size() * 2, CurvePoint{0.0, 0.0, kPointValid});
    }
    if (gapOn_ && count_ > 0) {
        if (gapThreshold != 0.0) gapThreshold_ = gapThreshold;
        CurvePoint& previous = points_[static_cast<std::size_t>(slotOf(count_ - 1))];
        // Example: threshold 10, previous x 100: a new x above 110 ends the line at the previous
        // point. A non-zero threshold argument is kept for later points.
        if (previous.x + 1.1 * gapThreshold_ < x) previous.flags |= kPointLineEnd;
    }
    int slot = ring_ ? writePos_ : count_;
    CurvePoint& p = points_[static_cast<std::size_t>(slot)];
    p.x = x;
    p.y = y;
    // Flags are rewritten whole, so a reused ring slot keeps no old line-end bit.
    p.flags = static_cast<std::uint8_t>((valid ? kPointValid : 0) | (marker ? kPointMarker : 0));
    if (ring_) {
        writePos_ = (writePos_ + 1) % capacity();
        count_ = std::min(count_ + 1, capacity());
    } else {
        ++count_;
    }
    // Bounds only grow: points overwritten in ring mode stay in them until clear or setDataSource.
    if (valid) bounds_.add(x, y);
}

void Curve::addMarker(int kind, const char* label, int value, double x, double y)
{
    PointMarker m{};
    m.kind = kind;
    copyText(m.label, sizeof m.label, label);
    m.value = value;
    m.x = x;
    m.y = y;
    markers_.push_back(m);
}

void Curve::clear()
{
    count_ = 0;
    writePos_ = 0;
    std::fill(points_.begin(), points_.end(), CurvePoint{0.0, 0.0, kPointValid});
    markers_.clear();
    bounds_.reset();
    source_ = nullptr;
    sourceCount_ = 0;
}

void Curve::setGapRule(bool on, double threshold)
{
    gapOn_ = on;
    gapThreshold_ = threshold;
}

void Curve::setDataSource(CurveDataSource source, int userId, int count)
{
    source_ = source;
    sourceUserId_ = userId;
    // A negative count becomes 0; bounds are then rebuilt from whatever count() and point() now
    // give, the source's points or the stored ones.
    sourceCount_ = source != nullptr ? std::max(count, 0) : 0;
    bounds_.reset();
    for (int i = 0; i < this->count(); ++i) {
        CurvePoint p = point(i);
        if ((p.flags & kPointValid) != 0) bounds_.add(p.x, p.y);
    }
}

int Curve::count() const { return source_ != nullptr ? sourceCount_ : count_; }

CurvePoint Curve::point(int i) const
{
    // Flags 0 mark an out-of-range point as not valid.
    if (i < 0 || i >= count()) return CurvePoint{0.0, 0.0, 0};
    if (source_ != nullptr) return source_(sourceUserId_, i);
    return points_[static_cast<std::size_t>(slotOf(i))];
}

void Curve::setName(const char* text) { name_ = cutText(text, kCurveNameSize - 1); }

CurveStore::CurveStore()
{
    freeStack_.reserve(kMaxCurves);
    // Pushed in descending order so back() is 0 and slots go out as 0, 1, 2 and on.
    for (int i = kMaxCurves - 1; i >= 0; --i) freeStack_.push_back(i);
    freeCount_ = kMaxCurves;
}

int CurveStore::create(int capacityHint, bool ring)
{
    if (freeStack_.empty()) return -1;
    int index = freeStack_.back();
    freeStack_.pop_back();
    slots_[static_cast<std::size_t>(index)] = std::make_unique<Curve>(capacityHint, ring);
    --freeCount_;
    return index;
}

int CurveStore::remove(int index)
{
    // An empty slot is rejected, so no index is pushed twice.
    if (get(index) == nullptr) return -1;
    slots_[static_cast<std::size_t>(index)].reset();
    freeStack_.push_back(index);
    ++freeCount_;
    return index;
}

Curve* CurveStore::get(int index)
{
    if (index < 0 || index >= kMaxCurves) return nullptr;
    return slots_[static_cast<std::size_t>(index)].get();
}

const Curve* CurveStore::get(int index) const
{
    if (index < 0 || index >= kMaxCurves) return nullptr;
    return slots_[static_cast<std::size_t>(index)].get();
}

int CurveStore::difference(int a, int b)
{
    const Curve* ca = get(a);
    const Curve* cb = get(b);
    if (ca == nullptr || cb == nullptr) return -1;
    int na = ca->count();
    int nb = cb->count();
    int index = create(std::max(na, nb));
    if (index < 0) return -1;
    Curve* out = get(index);
    int i = 0;
    int j = 0;
    // A merge walk advancing the curve with the smaller x; it pairs all equal x values when both
    // curves ascend in x. Example: x values 1, 2, 3 and 2, 3, 4 give points at 2 and 3.
    while (i < na && j < nb) {
        CurvePoint pa = ca->point(i);
        CurvePoint pb = cb->point(j);
        if (pa.x == pb.x) {
            // A difference is only as good as both of its values.
            bool valid = (pa.flags & kPointValid) != 0 && (pb.flags & kPointValid) != 0;
            out->addPoint(pa.x, pa.y - pb.y, valid);
            ++i;
            ++j;
        } else if (pa.x > pb.x) {
            ++j;
        } else {
            ++i;
        }
    }
    return index;
}

} // namespace graphon
