#pragma once
// The plot's curves: up to 256 slots handed out from a stack of free indices
// (the most recently freed index is reused first), each a curve of points in
// append mode (growing) or ring mode (fixed capacity, the oldest point
// overwritten), with a gap rule, bounds of the valid points and markers.
#include "interfaces/graphon.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace graphon {

#pragma pack(push, 1)
/// A marker at a point (34 bytes, packed).
struct PointMarker {
    std::int32_t kind;             ///< MarkerKind, > 0
    char label[kMarkerLabelSize];  ///< at most 9 characters, NUL-terminated
    std::int32_t value;            ///< colour value (as a curve style; <= 0 the curve's colour)
    double x;
    double y;
};
#pragma pack(pop)
static_assert(sizeof(PointMarker) == 34, "PointMarker is packed");

/// A source of points that replaces the stored ones: (user id, point index) -> point.
using CurveDataSource = CurvePoint (*)(int userId, int pointIndex);

/// Bounds of the valid points of a curve (+/- the largest double while there are none).
struct Bounds {
    double xMin, xMax, yMin, yMax;
    bool any = false; ///< at least one valid point was added

    Bounds() { reset(); }
    void reset();
    void add(double x, double y);
};

class Curve {
public:
    /// @brief An empty curve: append mode with the initial capacity `capacityHint`
    /// (at least 1), or ring mode holding the last `capacityHint` points.
    explicit Curve(int capacityHint, bool ring = false);

    /// @brief Appends a point; `gapThreshold` non-zero replaces the gap threshold
    /// (with the gap switch on). Flags: kPointValid when valid, kPointMarker when
    /// a marker goes with it.
    void addPoint(double x, double y, bool valid, double gapThreshold = 0.0, bool marker = false);
    /// @brief Adds a marker (kind > 0) with the first 9 bytes of label (null: empty).
    void addMarker(int kind, const char* label, int value, double x, double y);
    /// @brief Removes every point and marker; bounds reset.
    void clear();

    /// @brief Switches the gap rule on or off with a threshold [x unit].
    void setGapRule(bool on, double threshold);
    bool gapRule() const { return gapOn_; }
    double gapThreshold() const { return gapThreshold_; }

    /// @brief Replaces the stored points by `source` for `count` points (null: stored points again).
    void setDataSource(CurveDataSource source, int userId, int count);

    int count() const;
    /// @brief Point i (0 = the oldest) or a point with flags 0 outside 0..count-1.
    CurvePoint point(int i) const;
    bool ring() const { return ring_; }
    int capacity() const { return static_cast<int>(points_.size()); }

    const Bounds& bounds() const { return bounds_; }
    const std::vector<PointMarker>& markers() const { return markers_; }

    const std::string& name() const { return name_; }
    /// @brief Keeps at most 31 bytes (cut before a partial UTF-8 character).
    void setName(const char* text);
    int style() const { return style_; }
    void setStyle(int s) { style_ = s; }
    bool shown() const { return shown_; }
    void setShown(bool s) { shown_ = s; }

private:
    int slotOf(int i) const;

    std::vector<CurvePoint> points_;
    int count_ = 0;
    int writePos_ = 0; ///< ring mode: the slot the next point goes to
    bool ring_;
    std::string name_;
    int style_ = -1;
    bool shown_ = true;
    bool gapOn_ = false;
    double gapThreshold_ = 0.0;
    Bounds bounds_;
    std::vector<PointMarker> markers_;
    CurveDataSource source_ = nullptr;
    int sourceUserId_ = 0;
    int sourceCount_ = 0;
};

/// The 256 curve slots of a plot.
class CurveStore {
public:
    CurveStore();

    /// @brief A new append-mode curve; its index, or -1 when every slot is used.
    int create(int capacityHint, bool ring = false);
    /// @brief Destroys the curve; its index (pushed back on the free stack) or -1.
    int remove(int index);
    /// @brief The curve at `index`, or null for a bad index or an empty slot.
    Curve* get(int index);
    const Curve* get(int index) const;
    int countUsed() const { return kMaxCurves - freeCount_; }
    int freeCount() const { return freeCount_; }

    /// @brief A new curve of y(a) - y(b) at the x values present in both; its index or -1.
    int difference(int a, int b);

private:
    std::array<std::unique_ptr<Curve>, kMaxCurves> slots_;
    std::vector<int> freeStack_; ///< top = back()
    int freeCount_ = 0;
};

/// @brief Copies at most size-1 bytes of text into a NUL-terminated buffer,
/// never cutting a UTF-8 character in two; null text gives the empty text.
void copyText(char* out, std::size_t size, const char* text);

/// @brief The same for a std::string keeping at most maxBytes bytes.
std::string cutText(const char* text, std::size_t maxBytes);

} // namespace graphon
