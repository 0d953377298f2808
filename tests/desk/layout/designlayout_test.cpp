// The desk window as designed: where the icons stand before the first drawing, the caption boxes,
// and where a caption sits under its icon.

#include "desk/layout/deskgeometry.h"
#include "desk/layout/designlayout.h"
#include "desk/store/deskcolumns.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace tavrin {
namespace {

// Each case pairs a slot with its designed top-left. The values show slots 1 to 3 filling the
// first column downwards before slot 4 starts the next one, and slots 25 to 27 starting a lower
// block at the left.
struct DesignCase {
    int slot;
    QPoint position;
};

class DesignPosition : public testing::TestWithParam<DesignCase> {};

TEST_P(DesignPosition, StandsWhereTheDesignPutsIt)
{
    EXPECT_EQ(designPosition(GetParam().slot), GetParam().position) << GetParam().slot;
}

// The suffix comes from the slot, for example "slot24", so each case must use a different slot or
// the names would clash.
INSTANTIATE_TEST_SUITE_P(Slots, DesignPosition,
                         testing::Values(DesignCase{1, {40, 8}}, DesignCase{3, {40, 184}}, DesignCase{4, {136, 8}},
                                         DesignCase{24, {672, 184}}, DesignCase{25, {40, 256}},
                                         DesignCase{26, {40, 344}}, DesignCase{27, {40, 424}},
                                         DesignCase{48, {672, 424}}),
                         [](const testing::TestParamInfo<DesignCase> &info) {
                             return "slot" + std::to_string(info.param.slot);
                         });

TEST(DesignLayout, EverySlotHasAPlaceOfItsOwn)
{
    std::set<std::pair<int, int>> places;
    // A false second from insert means two slots share one place, and the message names the later
    // one.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const QPoint position = designPosition(slot);
        EXPECT_TRUE(places.insert({position.x(), position.y()}).second) << slot;
    }
}

TEST(DesignLayout, CaptionBoxes)
{
    EXPECT_EQ(captionSize(9), QSize(69, 40));
    // Slots 9 and 10 are the only sizes here that differ from the 73 by 41 box of every other slot
    // checked.
    EXPECT_EQ(captionSize(10), QSize(73, 33));
    for (int slot : {1, 8, 11, 24, 25, 48})
        EXPECT_EQ(captionSize(slot), QSize(73, 41)) << slot;
}

// These constants centre a 73-wide caption under a 33-wide icon, since 33/2 - 73/2 = -20. The Y
// offset equals the icon side, so the caption starts at the icon's bottom edge.
TEST(DeskGeometry, CaptionCentredDirectlyBelowItsIcon)
{
    EXPECT_EQ(kIconSide, 33);
    EXPECT_EQ(kCaptionOffsetX, -20);
    EXPECT_EQ(kCaptionOffsetY, 33);
    EXPECT_EQ(kDragGrabPoint, QPoint(15, 12));
}

} // namespace
} // namespace tavrin
