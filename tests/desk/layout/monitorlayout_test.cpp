// The desk over several monitors: desk coordinates, where a stored position falls, the drag grid
// extended across, and where shortcuts are shown when monitors come and go.
#include "desk/layout/deskgeometry.h"
#include "desk/layout/grid.h"
#include "desk/layout/monitorlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin {
namespace {

constexpr int kLineHeight = 14;

const QRect kBig(0, 0, 1280, 1024);

struct MonitorsCase {
    std::string name;
    std::vector<QRect> screens; // virtual desktop geometries
    std::size_t primary;
    std::vector<QRect> areas; // expected, desk coordinates, primary first
    QRect bounds;
};

class DeskMonitorsFromScreens : public testing::TestWithParam<MonitorsCase> {};

TEST_P(DeskMonitorsFromScreens, PutsThePrimaryAtTheOrigin)
{
    const MonitorsCase &c = GetParam();
    const DeskMonitors monitors = deskMonitors(c.screens, c.primary);
    EXPECT_EQ(monitors.areas, c.areas);
    EXPECT_EQ(deskBounds(monitors), c.bounds);
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, DeskMonitorsFromScreens,
    testing::Values(
        MonitorsCase{"One", {kBig}, 0, {kBig}, kBig},
        MonitorsCase{"PrimaryLeft",
                     {kBig, QRect(1280, 0, 1024, 768)},
                     0,
                     {kBig, QRect(1280, 0, 1024, 768)},
                     QRect(0, 0, 2304, 1024)},
        MonitorsCase{"PrimaryRight",
                     {QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024)},
                     1,
                     {kBig, QRect(-1024, 0, 1024, 768)},
                     QRect(-1024, 0, 2304, 1024)},
        MonitorsCase{"StackedPrimaryBelow",
                     {QRect(0, 0, 1920, 1080), QRect(0, 1080, 1280, 1024)},
                     1,
                     {kBig, QRect(0, -1080, 1920, 1080)},
                     QRect(0, -1080, 1920, 2104)},
        MonitorsCase{"ThreeInARowPrimaryMiddle",
                     {QRect(0, 0, 800, 600), QRect(800, 0, 1280, 1024), QRect(2080, 0, 800, 600)},
                     1,
                     {kBig, QRect(-800, 0, 800, 600), QRect(1280, 0, 800, 600)},
                     QRect(-800, 0, 2880, 1024)}),
    [](const auto &info) { return info.param.name; });

TEST(DeskMonitors, ThePrimaryKeepsItsTaskBarFree)
{
    const DeskMonitors monitors = deskMonitors({kBig, QRect(1280, 0, 1280, 1024)}, 0, 36);
    EXPECT_EQ(monitors.areas.front(), QRect(0, 0, 1280, 988));
    EXPECT_EQ(monitors.areas.back(), QRect(1280, 0, 1280, 1024));
}

// Left 1280 x 1024 (primary), right 1024 x 768: a hole below the right monitor.
const DeskMonitors kSideBySide = deskMonitors({kBig, QRect(1280, 0, 1024, 768)}, 0);

struct PointCase {
    QPoint point;
    int monitor;
};

TEST(DeskMonitors, TellsWhichMonitorAStoredPositionFallsOn)
{
    const std::vector<PointCase> cases{
        {{0, 0}, 0},     {{1279, 1023}, 0}, {{1280, 0}, 1},  {{2303, 767}, 1},
        {{1300, 800}, -1}, // the hole below the smaller monitor
        {{-1, 10}, -1},    {{2304, 10}, -1}, {{10, -1}, -1},
    };
    for (const PointCase &c : cases)
        EXPECT_EQ(monitorAt(kSideBySide, c.point), c.monitor) << c.point.x() << "," << c.point.y();
    EXPECT_TRUE(liesOnMonitors(kSideBySide, QRect(1250, 100, 60, 40))) << "across the common edge";
    EXPECT_FALSE(liesOnMonitors(kSideBySide, QRect(1250, 750, 60, 40))) << "into the hole";
}

struct SnapCase {
    std::string name;
    QPoint dropped; // the icon's top-left at the drop
    QPoint snapped;
};

TEST(DeskMonitors, SnapsToTheGridExtendedAcross)
{
    const QRect extent = shortcutExtent(kLineHeight);
    const std::vector<SnapCase> cases{
        // On the primary as on one screen, also near its right edge.
        {"Primary", {590, 470}, {snapIconLeft(590), snapIconTop(470)}},
        {"PrimaryRightEdge", {1250, 500}, {snapIconLeft(1250), snapIconTop(500)}},
        // The grab point on the right monitor: columns 20 + 80k, rows 8 + 80k.
        {"RightMonitor", {1290, 95}, {1300, 88}},
        {"RightMonitorFar", {1700, 330}, {1700, 328}},
        // Near the right monitor's bottom edge the caption would leave it: one row up.
        {"RightMonitorBottom", {1500, 740}, {1540, 648}},
        // Dropped into the hole: no monitor holds the grab point, the primary's rule applies.
        {"Hole", {1500, 900}, {snapIconLeft(1500), snapIconTop(900)}},
    };
    for (const SnapCase &c : cases)
        EXPECT_EQ(snapAcrossMonitors(kSideBySide, c.dropped, extent), c.snapped) << c.name;

    // A monitor left of and above the primary: negative places on the same grid.
    const DeskMonitors leftAbove =
        deskMonitors({QRect(0, 0, 1024, 768), QRect(1024, 768, 1280, 1024)}, 1);
    EXPECT_EQ(snapAcrossMonitors(leftAbove, QPoint(-500, -400), extent), QPoint(-460, -392));
}

struct PlaceCase {
    std::string name;
    DeskMonitors monitors;
    std::vector<StoredShortcut> stored;
    std::vector<QPoint> shown;
};

// Stored on three monitors in a row: left of the primary, on it, right of it.
const std::vector<StoredShortcut> kAcross{
    {true, {-700, 88}}, {true, {25, 8}}, {true, {1300, 168}}, {true, {2100, 488}}, {false, {5000, 5000}},
};

class PlaceOnMonitors : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceOnMonitors, ShowsEveryShortcutOnAMonitorWithoutStacking)
{
    const PlaceCase &c = GetParam();
    const std::vector<QPoint> shown = placeShortcutsOnMonitors(c.monitors, c.stored, shortcutExtent(kLineHeight));
    ASSERT_EQ(shown.size(), c.shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], c.shown[i]) << "slot " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, PlaceOnMonitors,
    testing::Values(
        // All three there: every shortcut where it is stored (the hidden one too).
        PlaceCase{"ThreeMonitors",
                  deskMonitors({QRect(0, 0, 800, 600), QRect(800, 0, 1280, 1024), QRect(2080, 0, 1280, 1024)}, 1),
                  kAcross,
                  {{-700, 88}, {25, 8}, {1300, 168}, {2100, 488}, {5000, 5000}}},
        // The left monitor gone: its shortcut on the nearest free place of the primary's grid.
        PlaceCase{"LeftGone",
                  deskMonitors({QRect(800, 0, 1280, 1024), QRect(2080, 0, 1280, 1024)}, 0),
                  kAcross,
                  {{25, 88}, {25, 8}, {1300, 168}, {2100, 488}, {5000, 5000}}},
        // The primary alone: the right ones inside its right edge, not on one another.
        PlaceCase{"PrimaryAlone",
                  deskMonitors({kBig}, 0),
                  kAcross,
                  {{25, 88}, {25, 8}, {1200, 168}, {1200, 488}, {5000, 5000}}},
        // A smaller right monitor: the shortcut below its bottom goes up onto it, into no hole.
        PlaceCase{"SmallerRight",
                  deskMonitors({kBig, QRect(1280, 0, 1024, 400)}, 0),
                  std::vector<StoredShortcut>{{true, {1700, 648}}},
                  {{1700, 328}}},
        // Stacked: a monitor above the primary keeps its negative tops; without it its shortcut
        // comes down to the nearest free place of the top row.
        PlaceCase{"StackedAbove",
                  deskMonitors({QRect(0, 0, 1280, 1024), QRect(0, 1024, 1280, 1024)}, 1),
                  std::vector<StoredShortcut>{{true, {100, -1016}}, {true, {100, 8}}},
                  {{100, -1016}, {100, 8}}},
        PlaceCase{"StackedAboveGone",
                  deskMonitors({kBig}, 0),
                  std::vector<StoredShortcut>{{true, {100, -1016}}, {true, {100, 8}}},
                  {{25, 8}, {100, 8}}}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace tavrin
