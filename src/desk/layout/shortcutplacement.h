#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace tavrin {

// Where the shortcuts of a desk are shown in a desk window of a given size. A desk stores its
// shortcuts at the positions they were given on the screen it was made on (logical pixels); on a
// smaller screen, at a larger scale or after a change of resolution some of them lie outside the
// window and could not be reached. Those are shown at a place inside, while their stored
// positions stay as they are, so that the desk gets its layout back on a screen where it fits.

// One slot of a desk as stored: whether its shortcut is shown and the top-left of its icon.
struct StoredShortcut {
    bool shown = false;
    QPoint position;
};

// The part of a shortcut that has to lie inside the window for the shortcut to count as
// reachable, relative to the top-left of its icon: the icon box and the first line of its
// caption below it, across the caption's whole width.
QRect shortcutExtent(int captionLineHeight);

// For every slot, where its shortcut is shown in a window of `window` size. A shown shortcut whose
// extent lies wholly inside stays where it is stored. The others, in slot order, go to the nearest
// place of the grid (the rows and columns the icons snap to) whose extent lies inside and that
// clashes with no shortcut shown so far (one's icon covering the other's icon or caption line);
// where every place inside clashes, to the nearest place inside; where no place of the grid fits
// the window, as near to the stored position as the window allows. Hidden slots keep their
// stored position. Nothing here changes the stored positions.
std::vector<QPoint> placeShortcutsInside(QSize window, const std::vector<StoredShortcut> &stored,
                                         const QRect &extent);

} // namespace tavrin
