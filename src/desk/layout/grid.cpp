/*
 * Snaps icon tops and lefts by tables of ascending bounds, and lists the distinct targets those
 * tables lead to.
 */
#include "desk/layout/grid.h"

#include <array>

namespace tavrin {

namespace {

struct Step {
    int below; // applies when the value is below this bound
    int target;
};

constexpr std::array<Step, 13> kRowSteps{{
    {40, 8},
    {120, 88},
    {200, 168},
    {280, 248},
    {360, 328},
    {440, 408},
    {520, 488},
    {600, 568},
    {680, 648},
    {760, 728},
    {840, 808},
    {920, 888},
    {1000, 968},
}};

constexpr std::array<Step, 18> kColumnSteps{{
    {60, 25},
    {140, 100},
    {220, 180},
    {300, 260},
    {380, 340},
    {460, 420},
    {540, 500},
    {620, 580},
    {650, 580},
    {700, 660},
    {780, 740},
    {820, 740},
    {860, 820},
    {940, 900},
    {1030, 980},
    {1100, 1060},
    {1180, 1120},
    {1270, 1200},
}};

template <std::size_t N> int snap(int value, const std::array<Step, N> &steps, int keepLast, int beyond)
{
    // The first bound above the value wins, so any value below 40, negatives too, snaps to row 8.
    for (const Step &step : steps)
        if (value < step.below)
            return step.target;
    // Values from the last bound up to keepLast stay; above it they take `beyond`:
    // snapIconTop(1002) is 968, snapIconLeft(1275) is 1280.
    if (value <= keepLast)
        return value; // the two values at the table's end that stay where they are
    return beyond;
}

template <std::size_t N> std::vector<int> targets(const std::array<Step, N> &steps, int beyond)
{
    std::vector<int> values;
    for (const Step &step : steps)
        if (values.empty() || values.back() != step.target)
            values.push_back(step.target);
    // The row table already ends at 968, so only the columns gain 1280; the kept values 1000,
    // 1001, 1270 and 1271 are not listed.
    if (values.back() != beyond)
        values.push_back(beyond);
    return values;
}

constexpr int kTopBeyond = 968;
constexpr int kLeftBeyond = 1280;

} // namespace

int snapIconTop(int top)
{
    return snap(top, kRowSteps, 1001, kTopBeyond);
}

int snapIconLeft(int left)
{
    return snap(left, kColumnSteps, 1271, kLeftBeyond);
}

std::vector<int> gridRowTops()
{
    return targets(kRowSteps, kTopBeyond);
}

std::vector<int> gridColumnLefts()
{
    return targets(kColumnSteps, kLeftBeyond);
}

} // namespace tavrin
