#pragma once
// Where the labels of the markers go, worked out before anything is painted:
// each label beside its marker at one of four corners (the preferred one
// first), inside the room the plot gives, never over a label placed before.
// A label that finds no free place is left out (its marker stays), and so is
// one that repeats a label of the same key placed close by (the same name or
// hour of the same track, a sidereal day later). Labels with priority (the
// names of the tracks) are placed before all others, so that crowding drops an
// hour before a name.
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace graphon {

/// A label to place: the marker's pixel position and the label's size [px].
struct LabelRequest {
    QPointF at;
    QSizeF size;
    bool priority = false; ///< placed before every label without priority
    std::uint64_t key = 0; ///< labels of one key repeat each other (0: none)
};

/// Where the labels may go.
struct LabelRoom {
    QRectF room;        ///< a label lies wholly inside
    int corner = 0;     ///< preferred corner: 0 above right, 1 above left, 2 below right, 3 below left
    double offset = 7;  ///< horizontal distance of a label from its marker [px]
    double rise = 2;    ///< how far a label reaches back toward its marker's level [px]
    double repeatRadius = 0; ///< a label this close to a placed one of its key is left out [px]
};

/// A placed label: the index of its request and its box.
struct PlacedLabel {
    std::size_t request;
    QRectF box;
};

/// @brief Places the labels: priority ones first, each group in request order;
/// the result is in the order of placement. Requests that find no place are
/// not in it.
std::vector<PlacedLabel> placeLabels(const std::vector<LabelRequest>& requests, const LabelRoom& room);

} // namespace graphon
