#!/usr/bin/env bash
# The desk on two monitors side by side, with real input under openbox: a nested Xephyr server of
# two 800 x 600 screens joined by Xinerama (one root window of 1600 x 600) inside an Xvfb. Checked
# from the outside: Qt sees both monitors (its own screen log), the desk's colour fills both (pixels
# of a screenshot), a shortcut dragged from the left monitor to the right one is stored with a left
# beyond the primary's width and launches there on a double-click, and with "Auf allen Bildschirmen"
# off (deskscreens.ini) the right monitor shows no desk.
#
# How the two monitors reach Qt: Qt 6 takes its screens from the RandR 1.5 monitors alone (its
# Xinerama path is gone; without RandR it makes one screen per X screen), and Xephyr's RandR lists
# only its first screen as a monitor, so the script declares the second one with
# `xrandr --setmonitor`. A declared monitor lives as long as the server's state: the server runs with
# -noreset, so it does not reset (and drop it) when the last client leaves. Before any check, every
# start of the program must have logged two screens (QT_LOGGING_RULES qt.qpa.screen, Qt's own debug
# output, in the program's log only).
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"
die() { fail "$*"; finish "monitors end-to-end: all checks passed"; }
# wait_secs <seconds> <shell condition>: as wait_for, but bounded by the clock, for conditions that
# take a screenshot each time (wait_for counts tries of a tenth of a second).
wait_secs() {
  local until=$((SECONDS + $1))
  while ((SECONDS < until)); do eval "$2" && return 0; sleep 0.1; done
  return 1
}

start_two_monitors() {
  Xvfb -displayfd 3 -screen 0 1600x600x24 -nolisten tcp -noreset 3>"$work/host" 2>/dev/null &
  pids+=($!)
  wait_for 20 'test -s "$work/host"' || return 1
  DISPLAY=:$(head -n1 "$work/host") Xephyr -displayfd 3 -screen 800x600 -screen 800x600 +xinerama \
    -nolisten tcp -noreset 3>"$work/nested" >"$work/xephyr.log" 2>&1 &
  pids+=($!)
  wait_for 20 'test -s "$work/nested"' || return 1
  DISPLAY=:$(head -n1 "$work/nested")
  export DISPLAY
  # The first screen is RandR's monitor "default" (the primary); the second is declared beside it.
  # Declaring a monitor takes the primary mark from the first one: give it back.
  xrandr --setmonitor right 800/212x600/159+800+0 none >/dev/null 2>&1 || return 1
  xrandr --output default --primary >/dev/null 2>&1 || return 1
  wait_for 10 'xrandr --listmonitors 2>/dev/null | grep -q "^Monitors: 2$"' || return 1
  wait_for 10 'xrandr --listmonitors 2>/dev/null | grep -q "^ *[0-9]*: +\*default "'
}

start_two_monitors || {
  echo "the nested X server with two monitors did not start" >&2
  cat "$work/xephyr.log" >&2 || true
  xrandr --listmonitors >&2 || true
  exit 1
}
private_env
export QT_LOGGING_RULES="qt.qpa.screen.debug=true"
start_wm 20 --sm-disable || { echo "openbox did not start" >&2; exit 1; }
copy_program

# The screens Qt added, from its log: "<name> <geometry> <Primary: true|false>" per line.
qt_screens() {
  sed -n 's/.*qt\.qpa\.screen: adding QXcbScreen(.*name="\([^"]*\)", geometry=\([0-9x+-]*\),.*(Primary: \([a-z]*\) ).*/\1 \2 \3/p' \
    "$work/desk.log"
}
# start_and_wait <what>: starts the program and waits until its desk window shows and the splash
# has gone; Qt must have seen both monitors, the left one primary.
start_and_wait() {
  start_desk
  wait_for 60 'test -n "$(desk_windows --onlyvisible)"' || { cat "$work/desk.log" >&2; die "$1: no desk window"; }
  wait_for 30 '! splash_shown' || fail "$1: the start-up splash did not go"
  local screens
  screens=$(qt_screens | sort | paste -sd'|')
  [[ $screens == "default 800x600+0+0 true|right 800x600+800+0 false" ]] ||
    die "$1: Qt does not see the two monitors (it saw: '${screens:-none}')"
  echo "ok: $1: Qt sees two monitors, the left one primary"
}
desk_geometry() {
  local w
  w=$(desk_windows --onlyvisible | head -n1)
  [[ -n $w ]] || return 0
  eval "$(xdotool getwindowgeometry --shell "$w")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

start_desk
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; echo "no desk window" >&2; exit 1; }
stop_desk || fail "the first start ended with status $?"
test -f "$db" || { echo "no desk table created" >&2; exit 1; }
printf '[Formstart]\nFormVersion=0\ncheckstart_Checked=FALSE\n' >"$app/deskstart.ini"

# ---- one desk in clTeal, slot 1 at 100,88 on the left monitor: a script that records its arguments
# (the parameters after the first name the file it writes).
cat >"$work/record.sh" <<'SCRIPT'
#!/bin/sh
out=$1; shift
printf '%s\n' "$@" >"$out.tmp" && mv "$out.tmp" "$out"
SCRIPT
chmod +x "$work/record.sh"
cols="desktop, color, image, labelcolor, bildstretch, visible, path, labelcapt, left, top, param1"
vals="'Zwei', 'clTeal', '', 'clWhite', 'false', 'true', '$work/record.sh', 'Rekorder', 100, 88, '$work/launched.out on the right'"
for n in $(seq 2 48); do cols+=", visible$n"; vals+=", 'false'"; done
sqlite3 "$db" "DELETE FROM dbdetails; INSERT INTO dbdetails ($cols) VALUES ($vals);"
position() { sqlite3 "$db" "SELECT left || ',' || top FROM dbdetails WHERE desktop = 'Zwei';"; }

teal=008080
shoot() { import -window root "$work/shot.png"; }
pixel() { convert "$work/shot.png" -format "%[hex:u.p{$1,$2}]" info: | cut -c1-6; }
# The middle and a corner of each monitor (away from the shortcut and the desk-name label).
monitor_pixels() { echo "$(pixel 400 300) $(pixel 40 560) $(pixel 1200 300) $(pixel 1560 560)"; }

# ---- the setting at its default (no deskscreens.ini): the desk over both monitors.
rm -f "$app/deskscreens.ini"
start_and_wait "on all monitors"
check_eq "the desk window spans both monitors" "1600x600+0+0" "$(desk_geometry)"
wait_secs 30 'shoot; test "$(monitor_pixels)" = "$teal $teal $teal $teal"' || true
check_eq "the desk's colour on both monitors" "$teal $teal $teal $teal" "$(monitor_pixels)"

# A real drag of the icon by its grab point (15,12) from 100,88 on the left monitor to 1062,170 on
# the right one, where the extended grid (columns 80 apart from 100, rows 80 apart from 88) takes
# it to 1060,168.
xdotool mousemove --sync 115 100 mousedown 1 mousemove --sync 145 130
for x in 400 700 900; do xdotool mousemove --sync "$x" 160; done
xdotool mousemove --sync 1077 182 mouseup 1
wait_for 15 'test "$(position)" = 1060,168' || true
check_eq "the shortcut dragged to the right monitor is stored there" "1060,168" "$(position)"
left=$(sqlite3 "$db" "SELECT left FROM dbdetails WHERE desktop = 'Zwei';")
((left > 800)) && echo "ok: its stored left ($left) lies beyond the primary's width (800)" ||
  fail "its stored left ($left) does not lie beyond the primary's width (800)"

# A double-click on it at its new place launches it.
xdotool mousemove --sync 1076 184 click --repeat 2 --delay 80 1
wait_for 20 'test -f "$work/launched.out"' || true
check_eq "a double-click on the right monitor launched the shortcut with its parameters" "on|the|right" \
  "$(paste -sd'|' "$work/launched.out" 2>/dev/null || echo "not launched")"
stop_desk || fail "the desk program ended with status $?"
check_eq "after a clean end the table keeps the place on the right monitor" "1060,168" "$(position)"

# ---- "Auf allen Bildschirmen" off: the desk on the primary alone, the right monitor bare.
printf '[Formstart]\ncheckscreens_Checked=FALSE\n' >"$app/deskscreens.ini"
start_and_wait "on the primary alone"
check_eq "the desk window covers the left monitor alone" "800x600+0+0" "$(desk_geometry)"
wait_secs 30 'shoot; test "$(pixel 400 300) $(pixel 40 560)" = "$teal $teal"' || true
check_eq "the desk's colour on the left monitor" "$teal $teal" "$(pixel 400 300) $(pixel 40 560)"
right_pixels="$(pixel 1200 300) $(pixel 1560 560)"
[[ $right_pixels != *$teal* ]] && echo "ok: no desk on the right monitor ($right_pixels)" ||
  fail "the right monitor shows the desk's colour ($right_pixels)"
stop_desk || fail "the desk program ended with status $?"
check_eq "the shortcut's stored place is kept while it is shown on the primary" "1060,168" "$(position)"

finish "monitors end-to-end: all checks passed"
