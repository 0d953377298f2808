#pragma once

namespace tavrin::bench {

// The main of a benchmark that draws windows: Qt offscreen unless a platform is set, the font
// substitutions and icon theme of the desk program, then the registered benchmarks.
int runGuiBenchmarks(int argc, char **argv);

} // namespace tavrin::bench
