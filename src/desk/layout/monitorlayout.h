#pragma once

#include "desk/layout/shortcutplacement.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace tavrin {

// The desk spread over the user's monitors. Every rule here works in desk coordinates: the
// primary monitor's top-left is (0, 0), so that the stored positions of a desk made on one monitor
// mean what they always meant; a monitor left of or above the primary has negative coordinates.
// The monitors need not form a rectangle: the union of their areas may have holes (a smaller
// monitor beside a larger one), and nothing is placed in a hole.

struct DeskMonitors {
    // The area of each monitor the desk may use, in desk coordinates; the first is the primary.
    std::vector<QRect> areas;
};

// The monitors as the desk sees them, from their geometries in the virtual desktop (as the window
// system reports them). `primary` indexes `screens`; `primaryBottomReserve` pixels at the bottom of
// the primary stay free for a task bar. The primary comes first in the result, the others in
// their given order.
DeskMonitors deskMonitors(const std::vector<QRect> &screens, std::size_t primary, int primaryBottomReserve = 0);

// The rectangle around all monitors, in desk coordinates (the size of a window that spans them).
QRect deskBounds(const DeskMonitors &monitors);

// The monitor whose area holds a point: the index into `areas`, or -1 where the point lies on
// no monitor (beyond all of them, or in a hole).
int monitorAt(const DeskMonitors &monitors, QPoint point);

// Whether a rectangle lies wholly inside the union of the monitors' areas (it may straddle two
// monitors that touch, never a hole).
bool liesOnMonitors(const DeskMonitors &monitors, const QRect &rect);

// The places of the drag grid on the desk: on the primary the desk's own grid (gridRowTops and
// gridColumnLefts); on every other monitor that grid extended, anchored at the primary's top-left:
// rows 80 apart through 8, columns 80 apart through 20 (the column of 100, 180, ...).
// Only places whose shortcut extent lies on the monitors are given.
std::vector<QPoint> gridPlacesOnMonitors(const DeskMonitors &monitors, const QRect &extent);

// Where a shortcut dropped with its icon's top-left at `position` snaps to. Dropped on the primary
// (the drag's grab point on it, or on no monitor) it snaps as on one screen (snapIconLeft,
// snapIconTop); dropped on another monitor it snaps to the extended grid, and where its extent
// would not lie inside that monitor, it goes one grid step at a time towards the monitor's middle
// until it does.
QPoint snapAcrossMonitors(const DeskMonitors &monitors, QPoint position, const QRect &extent);

// For every slot, where its shortcut is shown on the monitors: the rule of placeShortcutsInside
// (a shown shortcut whose extent lies on the monitors stays; the others go to the nearest free
// place of gridPlacesOnMonitors, else the nearest place, else as near to the stored place as the
// primary allows), over the union of the monitors instead of one window. Stored positions stay.
std::vector<QPoint> placeShortcutsOnMonitors(const DeskMonitors &monitors,
                                             const std::vector<StoredShortcut> &stored, const QRect &extent);

} // namespace tavrin
