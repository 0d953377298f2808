#include "desk/layout/grid.h"
#include "desk/layout/shortcutplacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin {
namespace {

constexpr int kLineHeight = 14;

// A desk made on a 1280 x 1024 screen: a shortcut in each corner and at the middle of each edge.
const std::vector<StoredShortcut> kEdgesAndCorners{
    {true, {25, 8}},     // top-left corner
    {true, {580, 8}},    // top edge
    {true, {1200, 8}},   // top-right corner
    {true, {1200, 488}}, // right edge
    {true, {1200, 968}}, // bottom-right corner
    {true, {580, 968}},  // bottom edge
    {true, {25, 968}},   // bottom-left corner
    {true, {25, 488}},   // left edge
};

struct PlacementCase {
    std::string name;
    QSize window;
    std::vector<StoredShortcut> stored;
    std::vector<QPoint> shown;
};

class ShortcutPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(ShortcutPlacement, ShowsEveryShortcutInsideWithoutStacking)
{
    const PlacementCase &c = GetParam();
    const std::vector<QPoint> shown = placeShortcutsInside(c.window, c.stored, shortcutExtent(kLineHeight));
    ASSERT_EQ(shown.size(), c.shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], c.shown[i]) << "slot " << i + 1;
}

std::vector<PlacementCase> cases()
{
    return {
        {"MadeScreen",
         {1280, 1024},
         kEdgesAndCorners,
         // On its own screen every one fits: the bottom row's caption line ends at 1015, the
         // right column's caption at 1253.
         {{25, 8}, {580, 8}, {1200, 8}, {1200, 488}, {1200, 968}, {580, 968}, {25, 968}, {25, 488}}},
        {"Larger",
         {2560, 1440},
         kEdgesAndCorners,
         {{25, 8}, {580, 8}, {1200, 8}, {1200, 488}, {1200, 968}, {580, 968}, {25, 968}, {25, 488}}},
        {"At1024x768",
         {1024, 768},
         kEdgesAndCorners,
         {{25, 8}, {580, 8}, {900, 8}, {900, 488}, {900, 648}, {580, 648}, {25, 648}, {25, 488}}},
        // The bottom-right corner would land on the right edge's place, the bottom-left corner on
        // the left edge's (which stays): both go to the nearest free place.
        {"At800x600",
         {800, 600},
         kEdgesAndCorners,
         {{25, 8}, {580, 8}, {740, 8}, {740, 488}, {660, 488}, {580, 488}, {100, 488}, {25, 488}}},
        // 640 x 512 is the 1280 x 1024 screen at scale 2: the top-right corner would land on the
        // top edge's shortcut, which fits and stays; the left edge no longer fits and would land
        // on the bottom-left corner's new place.
        {"At640x512",
         {640, 512},
         kEdgesAndCorners,
         {{25, 8}, {580, 8}, {580, 88}, {580, 408}, {580, 328}, {500, 408}, {25, 408}, {100, 408}}},
        {"TwoOutsideOnOnePlace",
         {1024, 768},
         {{true, {1200, 600}}, {true, {1210, 610}}},
         {{900, 568}, {900, 648}}},
        // An off-grid shortcut inside takes the places whose icon would cover its caption line
        // (900,648) and whose caption line would lie on its icon (900,568).
        {"OffGridShortcutInsideTakesItsRoom",
         {1024, 768},
         {{true, {905, 610}}, {true, {1200, 640}}},
         {{905, 610}, {900, 488}}},
        {"HiddenSlotsKeepTheirPlaceAndTakeNone",
         {1024, 768},
         {{false, {1200, 968}}, {false, {900, 648}}, {true, {1200, 968}}},
         {{1200, 968}, {900, 648}, {900, 648}}},
        {"AboveAndLeftOfTheWindow",
         {1024, 768},
         {{true, {-40, -30}}, {true, {10, 300}}, {true, {500, 2}}},
         {{25, 8}, {25, 328}, {500, 2}}},
        // Shortcuts stored on top of each other inside the window stay so: the layout is the user's.
        {"StackedInsideStaysStacked",
         {1024, 768},
         {{true, {580, 168}}, {true, {580, 168}}},
         {{580, 168}, {580, 168}}},
        {"NoGridPlaceFitsTheWindow",
         {60, 40},
         {{true, {1200, 968}}, {true, {-100, -100}}},
         {{20, 0}, {20, 0}}},
    };
}

INSTANTIATE_TEST_SUITE_P(Screens, ShortcutPlacement, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<PlacementCase> &info) { return info.param.name; });

// A desk as full as 640 x 512 allows: 48 places of the grid fit, one for each slot. All 48
// shortcuts stored below the window find a place of their own.
TEST(ShortcutPlacementFull, FortyEightShortcutsOutsideGetFortyEightPlaces)
{
    std::vector<StoredShortcut> stored;
    for (int slot = 0; slot < 48; ++slot)
        stored.push_back({true, QPoint(25 + slot * 20, 900 + slot)});
    const QRect extent = shortcutExtent(kLineHeight);
    const std::vector<QPoint> shown = placeShortcutsInside({640, 512}, stored, extent);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(QRect(0, 0, 640, 512).contains(extent.translated(shown[i]))) << i;
        EXPECT_EQ(snapIconTop(shown[i].y()), shown[i].y()) << "on the grid";
        EXPECT_EQ(snapIconLeft(shown[i].x()), shown[i].x()) << "on the grid";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(shown[i], shown[j]) << i << " and " << j;
    }
}

// Once every place inside is taken, a further shortcut goes to the nearest place all the same:
// reachable beats apart.
TEST(ShortcutPlacementFull, WithNoFreePlaceTheNearestPlaceIsShared)
{
    std::vector<StoredShortcut> stored;
    for (int top : {8, 88, 168, 248, 328, 408})
        for (int left : {25, 100, 180, 260, 340, 420, 500, 580})
            stored.push_back({true, QPoint(left, top)});
    stored.push_back({true, QPoint(1200, 968)});
    const std::vector<QPoint> shown = placeShortcutsInside({640, 512}, stored, shortcutExtent(kLineHeight));
    EXPECT_EQ(shown.back(), QPoint(580, 408));
}

TEST(ShortcutExtent, IconAndFirstCaptionLine)
{
    EXPECT_EQ(shortcutExtent(14), QRect(-20, 0, 73, 47));
}

TEST(GridPlaces, EveryPlaceSnapsToItself)
{
    for (int top : gridRowTops())
        EXPECT_EQ(snapIconTop(top), top);
    for (int left : gridColumnLefts())
        EXPECT_EQ(snapIconLeft(left), left);
    EXPECT_EQ(gridRowTops().size(), 13U);
    EXPECT_EQ(gridColumnLefts().front(), 25);
    EXPECT_EQ(gridColumnLefts().back(), 1280);
}

} // namespace
} // namespace tavrin
