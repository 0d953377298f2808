/*
 * Checks snapIconTop and snapIconLeft against tables of inputs and the row or column each should
 * land on, with one parameterised case per input. The rows form 80-pixel bands: 40..119 goes to
 * 88, 120..199 to 168, and so on up to 920..999, which goes to 968. 1000 and 1001 stay as they
 * are, and 1002 and above fall back to 968. The columns hold 1270 and 1271 as they are and send
 * 1272 and above to 1280.
 */
#include "desk/window/grid.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// from is the top or left passed in; to is the value it must snap to.
struct SnapCase {
    int from;
    int to;
};

// Gives each case a name gtest accepts, writing a negative input as "minus", so -500 becomes
// "minus500". The from values are distinct within each suite, so no two names collide.
std::string caseName(const testing::TestParamInfo<SnapCase> &info)
{
    return (info.param.from < 0 ? "minus" : "") + std::to_string(std::abs(info.param.from));
}

// Two fixtures let the row table and the column table each be instantiated as a suite of its own.
class RowSnap : public testing::TestWithParam<SnapCase> {};
class ColumnSnap : public testing::TestWithParam<SnapCase> {};

TEST_P(RowSnap, TopGoesToItsRow)
{
    EXPECT_EQ(snapIconTop(GetParam().from), GetParam().to) << "top " << GetParam().from;
}

TEST_P(ColumnSnap, LeftGoesToItsColumn)
{
    EXPECT_EQ(snapIconLeft(GetParam().from), GetParam().to) << "left " << GetParam().from;
}

// Every bound of the row table from both sides, the two tops that stay, and beyond.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowSnap,
    testing::Values(SnapCase{-500, 8}, SnapCase{0, 8}, SnapCase{39, 8}, SnapCase{40, 88}, SnapCase{119, 88},
                    SnapCase{120, 168}, SnapCase{130, 168}, SnapCase{199, 168}, SnapCase{200, 248}, SnapCase{279, 248},
                    SnapCase{280, 328}, SnapCase{359, 328}, SnapCase{360, 408}, SnapCase{439, 408}, SnapCase{440, 488},
                    SnapCase{519, 488}, SnapCase{520, 568}, SnapCase{599, 568}, SnapCase{600, 648}, SnapCase{679, 648},
                    SnapCase{680, 728}, SnapCase{759, 728}, SnapCase{760, 808}, SnapCase{839, 808}, SnapCase{840, 888},
                    SnapCase{919, 888}, SnapCase{920, 968}, SnapCase{999, 968}, SnapCase{1000, 1000},
                    SnapCase{1001, 1001}, SnapCase{1002, 968}, SnapCase{5000, 968}),
    caseName);

// Including the irregular steps: 620..649 to 580, 780..819 to 740, the close columns 25/100 and
// 1060/1120, and the two lefts that stay.
INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnSnap,
    testing::Values(SnapCase{-500, 25}, SnapCase{59, 25}, SnapCase{60, 100}, SnapCase{139, 100}, SnapCase{140, 180},
                    SnapCase{219, 180}, SnapCase{220, 260}, SnapCase{299, 260}, SnapCase{300, 340}, SnapCase{379, 340},
                    SnapCase{380, 420}, SnapCase{459, 420}, SnapCase{460, 500}, SnapCase{539, 500}, SnapCase{540, 580},
                    SnapCase{590, 580}, SnapCase{619, 580}, SnapCase{620, 580}, SnapCase{630, 580}, SnapCase{649, 580},
                    SnapCase{650, 660}, SnapCase{699, 660}, SnapCase{700, 740}, SnapCase{779, 740}, SnapCase{780, 740},
                    SnapCase{819, 740}, SnapCase{820, 820}, SnapCase{859, 820}, SnapCase{860, 900}, SnapCase{939, 900},
                    SnapCase{940, 980}, SnapCase{1029, 980}, SnapCase{1030, 1060}, SnapCase{1099, 1060},
                    SnapCase{1100, 1120}, SnapCase{1179, 1120}, SnapCase{1180, 1200}, SnapCase{1269, 1200},
                    SnapCase{1270, 1270}, SnapCase{1271, 1271}, SnapCase{1272, 1280}, SnapCase{9000, 1280}),
    caseName);

} // namespace
} // namespace tavrin
