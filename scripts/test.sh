#!/usr/bin/env bash
# Sets up, builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer (and the fuzz
# targets and, compiled only, the benchmarks), then runs every test: unit, GUI (offscreen),
# end-to-end (Xvfb) and short fuzz runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTAVRIN_SANITIZE=ON -DTAVRIN_FUZZ=ON -DTAVRIN_BENCH=ON >/dev/null
# Allocations that system libraries keep for the life of the process are not leaks; this also covers
# the test listing that the build runs.
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cmake --build "$top/build-test"
cd "$top/build-test"
ctest --output-on-failure --timeout 600 -j2 "$@"
