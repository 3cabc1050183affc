#pragma once
// Reduction of a curve over time to what a plot can show. The points that
// fall into one horizontal pixel column of the widest picture a plot is drawn
// at are replaced by the first, the lowest, the highest and the last valid one
// (in time order), which draws the same line; an invalid point (the curve is
// broken there) is kept where it starts or ends the column, so that the line
// breaks where it did. A curve of any number of epochs then holds a few points
// per column, and the memory of a plot no longer grows with its span.
#include <cstdint>
#include <vector>

namespace sitavo::plots {

/// Columns of the widest picture a plot is drawn at (the largest file render [px]).
inline constexpr int kReductionColumns = 16384;

struct ReducedPoint {
    double x = 0;
    double y = 0;
    bool valid = false;
};

class ColumnReducer {
public:
    /// @brief A reduction of points with x in [xStart, xEnd] into `columns`
    /// columns of equal width (x outside goes to the first or last column).
    ColumnReducer(double xStart, double xEnd, int columns = kReductionColumns);

    /// @brief Adds the next point; x never decreases from one point to the next.
    void add(double x, double y, bool valid);

    /// @brief Ends the column being filled; the points kept, in the order added.
    /// Points added afterwards start a new column.
    const std::vector<ReducedPoint>& finish();

    /// @brief Points added so far (before the reduction).
    std::int64_t added() const { return added_; }

    /// @brief Frees the points kept.
    void release();

private:
    struct Kept {
        ReducedPoint point;
        std::int64_t order = -1; ///< position among the points added; -1 none
    };

    int columnOf(double x) const;
    void flush();
    void keep(const Kept& k);

    double start_ = 0;
    double perColumn_ = 0; ///< columns per unit of x
    int columns_ = 1;
    int column_ = -1;      ///< column being filled (-1 none)
    std::int64_t added_ = 0;
    Kept first_, low_, high_, last_;       ///< valid points of the column
    Kept firstInvalid_;                    ///< invalid point before the first valid one
    Kept lastInvalid_;                     ///< the column's last point when it is invalid
    std::int64_t lastEmitted_ = -1;
    std::vector<ReducedPoint> kept_;
};

} // namespace sitavo::plots
