#pragma once

#include <vector>

namespace tavrin {

// The desk's fixed grid. Rows are 80 pixels apart from 8; columns mostly 80 apart from 100, with
// the historical irregular steps kept as they are (620..649 -> 580, 780..819 -> 740, and the
// closer columns 25/100 and 1060/1120). Icon tops 1000 and 1001 and lefts 1270 and 1271 stay.
int snapIconTop(int top);
int snapIconLeft(int left);

// The places the snapping leads to, in ascending order: every row top and every column left
// that snapIconTop and snapIconLeft give for some value (each of them snaps to itself).
std::vector<int> gridRowTops();
std::vector<int> gridColumnLefts();

} // namespace tavrin
