#pragma once

#include <QPoint>
#include <QSize>

namespace tavrin {

// The desk window as designed, before a desk is drawn: slots 1..24 stand in three rows at the top,
// 25..48 in three rows below them, three slots to a column, eight columns from the left.

// Where a slot's icon (1..48) stands before the first drawing.
QPoint designPosition(int slot);

// The size of a slot's caption box (1..48): kCaptionBoxWidth wide and 41 high, except for the
// two slots the design made smaller (9: 69 x 40, 10: 73 x 33).
QSize captionSize(int slot);

} // namespace tavrin
