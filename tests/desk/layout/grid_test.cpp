/*
 * Checks snapIconTop and snapIconLeft, which map a dropped icon coordinate to the row top or
 * column left it snaps to. Each parameter carries the function to call with its input and expected
 * output, so the Rows and Columns suites share one fixture and one test body. Rows fall in bands
 * 80 wide mapping to 8 + 80k: for example 120 to 199 all give 168. Column bands are uneven, and
 * both tables let a few exact inputs keep their value.
 */
#include "desk/layout/grid.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// snap points at either snapIconTop or snapIconLeft, letting one TestWithParam type serve both
// axes.
struct SnapCase {
    int (*snap)(int);
    int from;
    int to;
};

std::string caseName(const testing::TestParamInfo<SnapCase> &info)
{
    // Test names may hold only letters, digits and underscores, so -500 becomes "minus500". Within
    // each suite every input therefore appears once.
    return (info.param.from < 0 ? "minus" : "") + std::to_string(std::abs(info.param.from));
}

class GridSnap : public testing::TestWithParam<SnapCase> {};

TEST_P(GridSnap, GoesToItsRowOrColumn)
{
    // The case's own function is applied to from, and the streamed input tells a failing case
    // apart.
    EXPECT_EQ(GetParam().snap(GetParam().from), GetParam().to) << GetParam().from;
}

// row and column only fill in which snap function the case calls, keeping the case lists short.
SnapCase row(int from, int to)
{
    return {snapIconTop, from, to};
}

SnapCase column(int from, int to)
{
    return {snapIconLeft, from, to};
}

// Every bound of the row table from both sides, the two tops that stay, and beyond.
INSTANTIATE_TEST_SUITE_P(Rows, GridSnap,
                         testing::Values(row(-500, 8), row(0, 8), row(39, 8), row(40, 88), row(119, 88),
                                         row(120, 168), row(130, 168), row(199, 168), row(200, 248),
                                         row(279, 248), row(280, 328), row(359, 328), row(360, 408),
                                         row(439, 408), row(440, 488), row(519, 488), row(520, 568),
                                         row(599, 568), row(600, 648), row(679, 648), row(680, 728),
                                         row(759, 728), row(760, 808), row(839, 808), row(840, 888),
                                         row(919, 888), row(920, 968), row(999, 968), row(1000, 1000),
                                         row(1001, 1001), row(1002, 968), row(5000, 968)),
                         caseName);

// Including the irregular steps: 620..649 to 580, 780..819 to 740, the close columns 25/100 and
// 1060/1120, and the two lefts that stay.
INSTANTIATE_TEST_SUITE_P(
    Columns, GridSnap,
    testing::Values(column(-500, 25), column(59, 25), column(60, 100), column(139, 100), column(140, 180),
                    column(219, 180), column(220, 260), column(299, 260), column(300, 340), column(379, 340),
                    column(380, 420), column(459, 420), column(460, 500), column(539, 500), column(540, 580),
                    column(590, 580), column(619, 580), column(620, 580), column(630, 580), column(649, 580),
                    column(650, 660), column(699, 660), column(700, 740), column(779, 740), column(780, 740),
                    column(819, 740), column(820, 820), column(859, 820), column(860, 900), column(939, 900),
                    column(940, 980), column(1029, 980), column(1030, 1060), column(1099, 1060),
                    column(1100, 1120), column(1179, 1120), column(1180, 1200), column(1269, 1200),
                    column(1270, 1270), column(1271, 1271), column(1272, 1280), column(9000, 1280)),
    caseName);

} // namespace
} // namespace tavrin
