// Marker labels never pile up: each goes to the first free corner beside its
// marker, inside the plot; one that finds none is left out; track names go
// before all other labels.
#include "label_layout.h"

#include <gtest/gtest.h>

using namespace graphon;

namespace {

LabelRequest label(double x, double y, bool priority = false, double w = 20, double h = 10)
{
    return {QPointF(x, y), QSizeF(w, h), priority};
}

LabelRoom roomOf(double w, double h)
{
    LabelRoom r;
    r.room = QRectF(0, 0, w, h);
    r.corner = 0;
    r.offset = 5;
    r.rise = 0;
    return r;
}

bool anyOverlap(const std::vector<PlacedLabel>& placed)
{
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            if (placed[i].box.intersects(placed[j].box)) return true;
    return false;
}

} // namespace

TEST(LabelLayout, CornersInTurnThenTheLabelIsLeftOut)
{
    // Five labels at one point: four corners, the fifth finds no room.
    std::vector<LabelRequest> requests(5, label(100, 100));
    const std::vector<PlacedLabel> placed = placeLabels(requests, roomOf(400, 400));
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].box, QRectF(105, 85, 20, 10)); // above right
    EXPECT_EQ(placed[1].box, QRectF(75, 85, 20, 10));  // above left
    EXPECT_EQ(placed[2].box, QRectF(105, 105, 20, 10)); // below right
    EXPECT_EQ(placed[3].box, QRectF(75, 105, 20, 10));  // below left
    EXPECT_FALSE(anyOverlap(placed));
}

TEST(LabelLayout, OnlyInsideTheRoom)
{
    // In the top right corner only "below left" fits.
    const std::vector<PlacedLabel> placed = placeLabels({label(395, 2)}, roomOf(400, 400));
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(QRectF(0, 0, 400, 400).contains(placed[0].box));
    EXPECT_EQ(placed[0].box.topLeft(), QPointF(370, 7));
    // Wider than the room: left out.
    EXPECT_TRUE(placeLabels({label(200, 200, false, 500)}, roomOf(400, 400)).empty());
}

TEST(LabelLayout, TrackNamesFirstThenTheOthersInOrder)
{
    // A crowd of hour labels around one point, and a track name asked for last.
    std::vector<LabelRequest> requests;
    for (int i = 0; i < 6; ++i) requests.push_back(label(100 + i, 100));
    requests.push_back(label(100, 100, true, 24));
    const std::vector<PlacedLabel> placed = placeLabels(requests, roomOf(400, 400));
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed[0].request, 6u);                  // the name, at its preferred corner
    EXPECT_EQ(placed[0].box, QRectF(105, 85, 24, 10));
    EXPECT_FALSE(anyOverlap(placed));
    EXPECT_LT(placed.size(), requests.size());         // some hours are left out
    // Labels apart from each other are all kept, in request order.
    const std::vector<PlacedLabel> apart = placeLabels({label(50, 50), label(200, 50), label(50, 200)}, roomOf(400, 400));
    ASSERT_EQ(apart.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(apart[i].request, i);
}

TEST(LabelLayout, ALabelRepeatingItsKeyCloseByIsLeftOut)
{
    // The same track name a sidereal day later, 12 px away, then far away.
    std::vector<LabelRequest> requests = {label(100, 100, true), label(100, 112, true), label(300, 300, true),
                                          label(104, 100)};
    requests[0].key = requests[1].key = requests[2].key = 7;
    LabelRoom room = roomOf(400, 400);
    room.repeatRadius = 30;
    const std::vector<PlacedLabel> placed = placeLabels(requests, room);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].request, 0u);
    EXPECT_EQ(placed[1].request, 2u);
    EXPECT_EQ(placed[2].request, 3u); // another key (none): placed beside the first
    // Without a radius every one finds its own place.
    room.repeatRadius = 0;
    EXPECT_EQ(placeLabels(requests, room).size(), 4u);
}

TEST(LabelLayout, AThousandLabelsOnACrowdedPlotNeverOverlap)
{
    std::vector<LabelRequest> requests;
    for (int i = 0; i < 1000; ++i)
        requests.push_back(label(200 + 150 * std::sin(i * 0.37), 200 + 150 * std::cos(i * 0.53), i % 17 == 0));
    const std::vector<PlacedLabel> placed = placeLabels(requests, roomOf(400, 400));
    EXPECT_FALSE(anyOverlap(placed));
    EXPECT_GT(placed.size(), 50u);
    // Every name is placed before the first other label.
    bool others = false;
    for (const PlacedLabel& p : placed) {
        if (!requests[p.request].priority) {
            others = true;
        } else {
            EXPECT_FALSE(others);
        }
    }
}
