#!/usr/bin/env bash
# Sets up, builds and starts the desk program from the assembled program folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Tavrin Desktop is built in $top/build/program, but there is no graphical session to show it in"
  echo "(neither DISPLAY nor WAYLAND_DISPLAY is set). Start it from a desktop session, or under Xvfb:"
  echo "  xvfb-run -a $top/build/program/tavrindesktop"
  exit 1
fi
exec "$top/build/program/tavrindesktop" "$@"
