#pragma once

#include <QPoint>

namespace tavrin {

// The fixed measures of the desk, in logical pixels: every rule and every widget of the desk takes
// them from here.

// The side of a shortcut's icon box (square): the target's icon is drawn at its top-left corner.
inline constexpr int kIconSide = 33;

// The distance between neighbouring rows and (mostly) columns of the grid the icons snap to.
inline constexpr int kGridStep = 80;

// The point of a dragged icon (relative to its top-left) that stays under the pointer.
inline constexpr QPoint kDragGrabPoint{15, 12};

// The width of a caption box, centred under its icon.
inline constexpr int kCaptionBoxWidth = 73;

// Where a caption box sits relative to its icon: centred under it, directly below the icon box.
inline constexpr int kCaptionOffsetX = (kIconSide - kCaptionBoxWidth) / 2;
inline constexpr int kCaptionOffsetY = kIconSide;
inline constexpr QPoint kCaptionOffset{kCaptionOffsetX, kCaptionOffsetY};

} // namespace tavrin
