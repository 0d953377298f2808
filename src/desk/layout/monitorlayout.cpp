/*
 * Lays the desk out across several monitors, in coordinates whose origin is the primary screen's
 * top-left; deskMonitors builds the areas with the primary first and the other functions read
 * them. The primary keeps the fixed grid of grid.h, while other monitors use an extended grid
 * kGridStep apart, anchored at row 8 and column 20. Grid places are kept only where an icon's
 * extent lies wholly on monitors, and dragged icons and stored icons that no longer fit are
 * snapped or moved onto them.
 */
#include "desk/layout/monitorlayout.h"

#include "desk/layout/deskgeometry.h"
#include "desk/layout/grid.h"

#include <QRegion>

#include <algorithm>
#include <optional>

namespace tavrin {

namespace {

// The extended grid: rows through 8, columns through 20 (100 - 80), both kGridStep apart.
constexpr int kRowAnchor = 8;
constexpr int kColumnAnchor = 20;

int floorDiv(int value, int divisor)
{
    // Rounds towards minus infinity, where C++ division rounds towards zero: floorDiv(-1, 80) is
    // -1, not 0. The divisor must be positive.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The nearest value anchor + k * kGridStep (halves go up).
int snapExtended(int value, int anchor)
{
    // With anchor 20, 59 gives 20 + 80 * floorDiv(79, 80) = 20 and 60 gives 100.
    return anchor + kGridStep * floorDiv(value - anchor + kGridStep / 2, kGridStep);
}

// The first value anchor + k * kGridStep at or after `from`.
int firstAtOrAfter(int from, int anchor)
{
    // A ceiling: 1921 with anchor 20 gives 20 + 80 * floorDiv(1980, 80) = 1940.
    return anchor + kGridStep * floorDiv(from - anchor + kGridStep - 1, kGridStep);
}

QRegion unionOf(const DeskMonitors &monitors)
{
    QRegion region;
    for (const QRect &area : monitors.areas)
        region += area;
    return region;
}

QRect iconBox(QPoint position)
{
    return QRect(position, QSize(kIconSide, kIconSide));
}

bool clash(QPoint a, QPoint b, const QRect &extent)
{
    return iconBox(a).intersects(extent.translated(b)) || iconBox(b).intersects(extent.translated(a));
}

qint64 squaredDistance(QPoint a, QPoint b)
{
    const qint64 dx = qint64(a.x()) - b.x();
    const qint64 dy = qint64(a.y()) - b.y();
    return dx * dx + dy * dy;
}

int clampInto(int value, int low, int lead, int length, int size)
{
    // Keeps the extent [value + lead, value + lead + length) inside [low, low + size); where the
    // extent is longer than size, std::max puts its start at low.
    return std::max(low - lead, std::min(value, low + size - lead - length));
}

} // namespace

DeskMonitors deskMonitors(const std::vector<QRect> &screens, std::size_t primary, int primaryBottomReserve)
{
    DeskMonitors monitors;
    // An out-of-range primary yields no areas.
    if (primary >= screens.size())
        return monitors;
    const QPoint origin = screens[primary].topLeft();
    // The primary sits at (0, 0) less its lowest primaryBottomReserve pixels: a 1920 x 1080
    // primary at (1920, 0) reserving 40 gives (0, 0, 1920, 1040), and a screen at (0, 0) moves to
    // (-1920, 0).
    monitors.areas.push_back(QRect(QPoint(0, 0), screens[primary].size()).adjusted(0, 0, 0, -primaryBottomReserve));
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (i != primary && !screens[i].isEmpty())
            monitors.areas.push_back(screens[i].translated(-origin));
    return monitors;
}

QRect deskBounds(const DeskMonitors &monitors)
{
    QRect bounds;
    for (const QRect &area : monitors.areas)
        bounds |= area;
    return bounds;
}

int monitorAt(const DeskMonitors &monitors, QPoint point)
{
    for (std::size_t i = 0; i < monitors.areas.size(); ++i)
        if (monitors.areas[i].contains(point))
            return int(i);
    return -1;
}

bool liesOnMonitors(const DeskMonitors &monitors, const QRect &rect)
{
    return QRegion(rect).subtracted(unionOf(monitors)).isEmpty();
}

std::vector<QPoint> gridPlacesOnMonitors(const DeskMonitors &monitors, const QRect &extent)
{
    std::vector<QPoint> places;
    if (monitors.areas.empty())
        return places;
    const QRegion region = unionOf(monitors);
    const auto fits = [&](QPoint place) { return QRegion(extent.translated(place)).subtracted(region).isEmpty(); };
    const QRect &primary = monitors.areas.front();
    // Fixed-grid places come first, row by row, and count wherever the extent fits, on the primary
    // or beside it.
    for (int top : gridRowTops())
        for (int left : gridColumnLefts())
            if (fits(QPoint(left, top)))
                places.emplace_back(left, top);
    for (std::size_t i = 1; i < monitors.areas.size(); ++i) {
        const QRect &area = monitors.areas[i];
        for (int top = firstAtOrAfter(area.top(), kRowAnchor); top <= area.bottom(); top += kGridStep)
            for (int left = firstAtOrAfter(area.left(), kColumnAnchor); left <= area.right(); left += kGridStep) {
                const QPoint place(left, top);
                // Points on the primary belong to the fixed grid only; those and places already
                // listed are skipped.
                if (primary.contains(place) || !fits(place))
                    continue;
                if (std::find(places.begin(), places.end(), place) == places.end())
                    places.push_back(place);
            }
    }
    return places;
}

QPoint snapAcrossMonitors(const DeskMonitors &monitors, QPoint position, const QRect &extent)
{
    const int monitor = monitorAt(monitors, position + kDragGrabPoint);
    // A grab point on the primary or on no monitor snaps to the fixed grid.
    if (monitor <= 0)
        return QPoint(snapIconLeft(position.x()), snapIconTop(position.y()));
    const QRect &area = monitors.areas[std::size_t(monitor)];
    QPoint snapped(snapExtended(position.x(), kColumnAnchor), snapExtended(position.y(), kRowAnchor));
    // Towards the middle, one step at a time, until the extent is inside (a monitor smaller than
    // the extent never holds it: the snapped place is kept then).
    for (int step = 0; step < 2 && !area.contains(extent.translated(snapped)); ++step) {
        const QRect shifted = extent.translated(snapped);
        // Moves by whole steps, rounded up, so the place stays on the grid: an overhang of 20
        // pixels moves it 80. The second pass corrects a shift that pushed the opposite side out.
        if (shifted.left() < area.left())
            snapped.rx() += kGridStep * ((area.left() - shifted.left() + kGridStep - 1) / kGridStep);
        else if (shifted.right() > area.right())
            snapped.rx() -= kGridStep * ((shifted.right() - area.right() + kGridStep - 1) / kGridStep);
        if (shifted.top() < area.top())
            snapped.ry() += kGridStep * ((area.top() - shifted.top() + kGridStep - 1) / kGridStep);
        else if (shifted.bottom() > area.bottom())
            snapped.ry() -= kGridStep * ((shifted.bottom() - area.bottom() + kGridStep - 1) / kGridStep);
    }
    return snapped;
}

std::vector<QPoint> placeShortcutsOnMonitors(const DeskMonitors &monitors,
                                             const std::vector<StoredShortcut> &stored, const QRect &extent)
{
    std::vector<QPoint> shown(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
        shown[i] = stored[i].position;
    if (monitors.areas.empty())
        return shown;
    const QRegion region = unionOf(monitors);
    const auto fits = [&](QPoint position) {
        return QRegion(extent.translated(position)).subtracted(region).isEmpty();
    };
    const std::vector<QPoint> places = gridPlacesOnMonitors(monitors, extent);

    std::vector<QPoint> taken;
    std::vector<std::size_t> outside;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (!stored[i].shown)
            continue;
        // Shown shortcuts that fit stay even where they overlap each other, and reserve their
        // places.
        if (fits(stored[i].position))
            taken.push_back(stored[i].position);
        else
            outside.push_back(i);
    }

    const QRect &primary = monitors.areas.front();
    for (std::size_t i : outside) {
        const QPoint from = stored[i].position;
        std::optional<QPoint> nearestFree;
        std::optional<QPoint> nearest;
        for (QPoint place : places) {
            // Equal distances keep the earlier place, so fixed-grid places win ties.
            if (!nearest || squaredDistance(from, place) < squaredDistance(from, *nearest))
                nearest = place;
            const bool free = std::none_of(taken.begin(), taken.end(),
                                           [&](QPoint other) { return clash(place, other, extent); });
            if (free && (!nearestFree || squaredDistance(from, place) < squaredDistance(from, *nearestFree)))
                nearestFree = place;
        }
        // A free place wins; failing that, the nearest place even if taken; with no place at all
        // the position is clamped into the primary.
        if (nearestFree)
            shown[i] = *nearestFree;
        else if (nearest)
            shown[i] = *nearest;
        else
            shown[i] = QPoint(clampInto(from.x(), primary.left(), extent.x(), extent.width(), primary.width()),
                              clampInto(from.y(), primary.top(), extent.y(), extent.height(), primary.height()));
        // Later shortcuts avoid this one, so the order of `stored` decides who gets a contested
        // place.
        taken.push_back(shown[i]);
    }
    return shown;
}

} // namespace tavrin
