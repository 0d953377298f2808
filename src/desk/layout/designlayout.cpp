/*
 * Gives each of the 48 design slots its fixed place and caption size.
 */
#include "desk/layout/designlayout.h"

#include "desk/layout/deskgeometry.h"

#include <array>
#include <cstddef>

namespace tavrin {

namespace {

constexpr std::array<int, 8> kDesignLefts{40, 136, 232, 320, 416, 496, 592, 672};
constexpr std::array<int, 3> kDesignTopsUpper{8, 96, 184};
constexpr std::array<int, 3> kDesignTopsLower{256, 344, 424};
constexpr int kDesignUpperSlots = 24;
constexpr int kDesignCaptionHeight = 41;

} // namespace

QPoint designPosition(int slot)
{
    const bool upper = slot <= kDesignUpperSlots;
    const int base = upper ? 1 : kDesignUpperSlots + 1;
    const auto &tops = upper ? kDesignTopsUpper : kDesignTopsLower;
    // Slot 5 is upper, 5 - 1 = 4, column 4 / 3 = 1 (left 136), row 4 % 3 = 1 (top 96); slot 25
    // gives (40, 256). A slot outside 1..48 makes at() throw std::out_of_range.
    return QPoint(kDesignLefts.at(std::size_t((slot - base) / 3)), tops.at(std::size_t((slot - base) % 3)));
}

QSize captionSize(int slot)
{
    if (slot == 9)
        return QSize(69, 40);
    if (slot == 10)
        return QSize(kCaptionBoxWidth, 33);
    return QSize(kCaptionBoxWidth, kDesignCaptionHeight);
}

} // namespace tavrin
