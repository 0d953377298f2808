#include "desk/layout/shortcutplacement.h"

#include "desk/layout/deskgeometry.h"
#include "desk/layout/monitorlayout.h"

#include <algorithm>

namespace tavrin {

QRect shortcutExtent(int captionLineHeight)
{
    const int left = std::min(0, kCaptionOffsetX);
    return QRect(left, 0, std::max(kIconSide, kCaptionBoxWidth), kIconSide + std::max(0, captionLineHeight));
}

std::vector<QPoint> placeShortcutsInside(QSize window, const std::vector<StoredShortcut> &stored,
                                         const QRect &extent)
{
    // One window is the case of one monitor that the window covers.
    return placeShortcutsOnMonitors(DeskMonitors{{QRect(QPoint(0, 0), window)}}, stored, extent);
}

} // namespace tavrin
