#!/usr/bin/env bash
# The desk program in a Wayland session, under weston's headless compositor with XWayland. With
# XDG_SESSION_TYPE=wayland, WAYLAND_DISPLAY and DISPLAY set it runs through XWayland as under X11:
# on first start the settings window shows centred with the new-desk window in front, and the
# update assistant opens there too (read through the XWayland display). Without DISPLAY it runs on Wayland and says once which features are
# missing there, and ends cleanly when told to; with no compositor either it ends with a message.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"

private_env
copy_program

# XWayland listens in the X socket folder, which an X server of the machine may not have made yet.
[[ -d /tmp/.X11-unix ]] || mkdir -m 1777 -p /tmp/.X11-unix || { echo "no /tmp/.X11-unix for XWayland" >&2; exit 1; }
socket=tavrin-wayland-$$
weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1024 --height=768 --idle-time=0 \
  >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for 30 'grep -q "xserver listening on display" "$work/weston.log"' ||
  { cat "$work/weston.log" >&2; echo "weston with XWayland did not start" >&2; exit 1; }
xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n1)
export XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=$socket
echo "ok: weston runs with XWayland on $xdisplay"

# ---- a Wayland session with XWayland: the program runs on X.
export DISPLAY=$xdisplay
wait_window() { # <title>: prints the window once it shows
  local title=$1 w= i
  for ((i = 0; i < 600; i++)); do
    w=$(window_named "$title")
    [[ -n $w ]] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
start_desk
formstart=$(wait_window "Tavrin Desktop - Einstellungen") || { cat "$work/desk.log" >&2; echo "no settings window" >&2; exit 1; }
neudesk=$(wait_window "Neuer Desktop") || { cat "$work/desk.log" >&2; echo "no new-desk window" >&2; exit 1; }
echo "ok: the settings window and the new-desk window show through XWayland"
# The start-up splash goes after about a second.
wait_for 30 '! splash_shown' || fail "the start-up splash did not go"

screen=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
sw=${screen%x*} sh=${screen#*x}
# centred <window>: its centre lies within a few pixels of the screen's (a panel may take a strip).
# Read with xwininfo: its absolute position is the window's own also inside the window manager's
# frame.
centred() {
  local X Y WIDTH HEIGHT
  X=$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ { print $4 }')
  Y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ { print $4 }')
  WIDTH=$(xwininfo -id "$1" | awk '/Width:/ { print $2 }')
  HEIGHT=$(xwininfo -id "$1" | awk '/Height:/ { print $2 }')
  local dx=$((X + WIDTH / 2 - sw / 2)) dy=$((Y + HEIGHT / 2 - sh / 2))
  echo "$1 at $X,$Y ${WIDTH}x$HEIGHT on ${sw}x$sh" >>"$work/geometry"
  ((dx * dx <= 64 && dy * dy <= 40 * 40))
}
wait_for 10 'centred "$formstart"' && echo "ok: the settings window is centred" ||
  fail "the settings window is not centred: $(tail -n1 "$work/geometry")"
wait_for 10 'centred "$neudesk"' && echo "ok: the new-desk window is centred" ||
  fail "the new-desk window is not centred: $(tail -n1 "$work/geometry")"
# In front: xwininfo lists the root's children from the top of the stack down; the new-desk
# window comes before the settings window.
above() { # <upper> <lower>
  local order
  order=$(xwininfo -root -children | awk '/^ +0x/ { print $1 }' | while read -r w; do echo $((w)); done)
  local upper lower i=0 w
  for w in $order; do
    i=$((i + 1))
    [[ $w == "$1" ]] && upper=$i
    [[ $w == "$2" ]] && lower=$i
  done
  [[ -n ${upper:-} && -n ${lower:-} ]] && ((upper < lower))
}
# Qt's top-level windows are direct children of the root without a frame under XWayland's window
# manager, or inside a frame: compare the root's children that hold them.
toplevel_of() { # <window>: the child of the root that holds it
  local w=$1 parent
  while :; do
    parent=$(xwininfo -tree -id "$w" | awk '/Parent window id:/ { print $4 }')
    [[ -z $parent || $((parent)) -eq $(xwininfo -root | awk '/Window id:/ { print $4 }' | xargs printf '%d') ]] && break
    w=$((parent))
  done
  echo $((w))
}
if wait_for 10 'above "$(toplevel_of "$neudesk")" "$(toplevel_of "$formstart")"'; then
  echo "ok: the new-desk window is in front of the settings window"
else
  fail "the new-desk window is not in front of the settings window"
fi
stop_desk || fail "the desk program ended with status $?"
check_eq "no note about Wayland through XWayland" "" "$(grep -i 'wayland' "$work/desk.log" || true)"

# The updater's assistant, too, opens on the X display.
(cd "$app" && exec ./update >"$work/update.log" 2>&1) &
update_pid=$!
pids+=("$update_pid")
if wait_for 60 'xdotool search --all --onlyvisible --pid "$update_pid" --name "^Update Assistent 1.2\$" >/dev/null 2>&1'; then
  echo "ok: the update assistant shows through XWayland"
else
  fail "no update assistant on the X display: $(cat "$work/update.log")"
fi
kill "$update_pid" 2>/dev/null || true

# ---- Wayland alone: no DISPLAY.
unset DISPLAY
start_desk
# The first start made the table; the program is up once it has said what it lacks on Wayland.
wait_for 60 'grep -q "running on Wayland" "$work/desk.log"' || fail "no note about Wayland's limits"
check_eq "the note about Wayland's limits is said once" 1 "$(grep -c 'running on Wayland' "$work/desk.log")"
grep -q 'place its windows' "$work/desk.log" && echo "ok: the note names the window placement" ||
  fail "the note does not name the window placement"
# Once its desk window is first on screen the program looks for a notification area (weston has
# none): the window was shown on Wayland.
wait_for 60 'grep -q "no notification area" "$work/desk.log"' || fail "the desk window was never shown on Wayland"
kill -0 "$desk_pid" 2>/dev/null && echo "ok: the desk program runs on Wayland alone" || fail "the desk program ended on Wayland"
rm -f "$app/tavrinlan.dat"
stop_desk || fail "the desk program on Wayland ended with status $?"
test -f "$app/tavrinlan.dat" && echo "ok: a clean end on Wayland writes the settings" || fail "no settings written on Wayland"

# ---- no compositor and no X display: a clear message and an end, no crash.
WAYLAND_DISPLAY=tavrin-no-such-compositor start_desk
status=0
wait "$desk_pid" || status=$?
desk_pid=
check_eq "without any display the program ends with status 1" 1 "$status"
grep -q "Wayland cannot be used" "$work/desk.log" && echo "ok: it says why it ends" ||
  fail "no message: $(cat "$work/desk.log")"

finish "Wayland session end-to-end: all checks passed"
