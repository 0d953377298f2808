#!/usr/bin/env bash
# Start-up and resident size of the desk program against two floors (a minimal Qt program that
# opens the window, and a plain Qt program that draws the same desk), all started the
# same number of times on a private Xvfb display (no window manager), as in the end-to-end test.
#   bench/desk/startup/startup.sh [build folder] [runs] [settle ms] [mappings]
# SCREEN sets the display's size (default 1280x1024x24, as in the end-to-end test).
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$top/build-bench}" && pwd)
runs=${2:-9}
settle=${3:-1500}
mappings=${4:-}
work=$(mktemp -d)
display_pid=
cleanup() {
  [[ -n $display_pid ]] && kill "$display_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${SCREEN:-1280x1024x24}" -nolisten tcp 3>"$work/display" 2>/dev/null &
display_pid=$!
for ((i = 0; i < 200; i++)); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export XDG_RUNTIME_DIR=$work/run HOME=$work/home
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$HOME"
unset QT_QPA_PLATFORM

"$build/bench/desk/startup/startup_bench" "$build/program" "$build/bench/desk/startup/minimal_window" \
  "$build/bench/desk/startup/fair_window" "$runs" "$settle" $mappings
