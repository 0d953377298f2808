#include "desk/layout/shortcutplacement.h"

#include "desk/layout/deskgeometry.h"
#include "desk/layout/grid.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace tavrin {

namespace {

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

// The value nearest to `value` that keeps [value + lead, value + lead + length) inside [0, size);
// where the window is too small, the start of the extent is kept in view.
int clampInto(int value, int lead, int length, int size)
{
    return std::max(-lead, std::min(value, size - lead - length));
}

} // namespace

QRect shortcutExtent(int captionLineHeight)
{
    const int left = std::min(0, kCaptionOffsetX);
    return QRect(left, 0, std::max(kIconSide, kCaptionBoxWidth), kIconSide + std::max(0, captionLineHeight));
}

std::vector<QPoint> placeShortcutsInside(QSize window, const std::vector<StoredShortcut> &stored,
                                         const QRect &extent)
{
    const QRect inside(QPoint(0, 0), window);
    const auto fits = [&](QPoint position) { return inside.contains(extent.translated(position)); };

    std::vector<QPoint> places;
    for (int top : gridRowTops())
        for (int left : gridColumnLefts())
            if (fits(QPoint(left, top)))
                places.emplace_back(left, top);

    std::vector<QPoint> shown(stored.size());
    std::vector<QPoint> taken;
    std::vector<std::size_t> outside;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        shown[i] = stored[i].position;
        if (!stored[i].shown)
            continue;
        if (fits(stored[i].position))
            taken.push_back(stored[i].position);
        else
            outside.push_back(i);
    }

    for (std::size_t i : outside) {
        const QPoint from = stored[i].position;
        std::optional<QPoint> nearestFree;
        std::optional<QPoint> nearest;
        for (QPoint place : places) {
            if (!nearest || squaredDistance(from, place) < squaredDistance(from, *nearest))
                nearest = place;
            const bool free = std::none_of(taken.begin(), taken.end(),
                                           [&](QPoint other) { return clash(place, other, extent); });
            if (free && (!nearestFree || squaredDistance(from, place) < squaredDistance(from, *nearestFree)))
                nearestFree = place;
        }
        if (nearestFree)
            shown[i] = *nearestFree;
        else if (nearest)
            shown[i] = *nearest;
        else
            shown[i] = QPoint(clampInto(from.x(), extent.x(), extent.width(), window.width()),
                              clampInto(from.y(), extent.y(), extent.height(), window.height()));
        taken.push_back(shown[i]);
    }
    return shown;
}

} // namespace tavrin
