#!/usr/bin/env bash
# Runs the desk program from a copy of the program folder on a private Xvfb display with openbox
# and drives its tools with real input: "Extras" -> "Kalender" in the main menu shows the calendar
# at its place (pixels of a screenshot), and "Extras" -> "Alarm" armed for the next minute hides
# its window until the alarm brings it back on top; "Alarm abschalten" hides it again.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"
give_up() {
  echo "$*" >&2
  echo "--- desk.log" >&2; cat "$work/desk.log" >&2 2>/dev/null || true
  exit 1
}

# A display of our own and a window manager.
start_display || give_up "Xvfb did not start"
private_env
export XDG_CONFIG_HOME=$work/home/.config
start_wm 20 --sm-disable || give_up "openbox did not start"
copy_program

# First start creates the empty desk table; then one teal desk with no shortcuts, and the
# settings window not wanted at start.
start_desk
wait_for 60 'test -n "$(desk_window)"' || give_up "no desk window on the first start"
stop_desk || fail "the first start ended with status $?"
test -f "$db" || give_up "no desk table created"
cols=desktop vals="'online'"
for n in $(seq 1 48); do
  s=$([[ $n == 1 ]] || echo "$n")
  cols+=",visible$s"; vals+=",'false'"
done
sqlite3 "$db" "INSERT INTO dbdetails ($cols, color, labelcolor, bildstretch) VALUES ($vals, 'clTeal', 'clWhite', 'false');"
printf '[Formstart]\nFormVersion=0\ncheckstart_Checked=FALSE\n' >"$app/deskstart.ini"

start_desk
wait_for 60 'test -n "$(desk_window)"' || give_up "no desk window"
wait_for 30 '! splash_shown' || fail "the start-up splash did not go"
desk=$(desk_window)

pixel() { convert "$work/shot.png" -format "%[hex:u.p{$1,$2}]" info: | cut -c1-6; }
shoot() { import -window root "$work/shot.png"; }
# The calendar panel's place at start: 30 from the right, 90 from the bottom (205 x 195).
cal_left=$((1280 - 205 - 30)) cal_top=$((1024 - 195 - 90))
wait_for 30 'shoot; [[ $(pixel 300 300) == 008080 ]]' || give_up "the teal desk was not drawn"
check_eq "no calendar before Kalender" 008080 "$(pixel $((cal_left + 5)) $((cal_top + 5)))"

# menu_item <down presses> <submenu item>: opens the main menu on the background with a right
# click and chooses an item of "Extras" with the keyboard (the seventh item of the main menu).
menu_extras() {
  xdotool mousemove 300 300 click 3
  wait_for 10 '(($(xdotool search --pid "$desk_pid" --onlyvisible 2>/dev/null | wc -l) > 1))' ||
    { fail "the main menu did not open"; return 1; }
  xdotool key --delay 60 Down Down Down Down Down Down Down Right
  local i
  for ((i = 0; i < $1; i++)); do xdotool key --delay 60 Down; done
  xdotool key Return
}

# ---- Extras -> Kalender (second item of Extras)
menu_extras 1
if wait_for 20 'shoot; [[ $(pixel $((cal_left + 5)) $((cal_top + 5))) == 000080 ]]'; then
  echo "ok: the calendar's navy border at its place"
else
  fail "no calendar at $cal_left,$cal_top"
fi
check_eq "the desk left of the calendar" 008080 "$(pixel $((cal_left - 3)) $((cal_top + 5)))"
check_eq "the calendar's lower right corner" 000080 "$(pixel $((cal_left + 202)) $((cal_top + 192)))"
check_eq "the desk below the calendar" 008080 "$(pixel $((cal_left + 100)) $((cal_top + 197)))"
inside=$(pixel $((cal_left + 100)) $((cal_top + 100)))
[[ $inside != 000080 && $inside != 008080 ]] && echo "ok: the month calendar inside the border" ||
  fail "nothing drawn inside the calendar's border ($inside)"

# ---- Extras -> Alarm (first item of Extras), armed for the next minute
alarm_window() { xdotool search --onlyvisible --name '^Tavrin Desktop - Alarm$' 2>/dev/null | head -n1; }
menu_extras 0
wait_for 20 'test -n "$(alarm_window)"' || give_up "no alarm window"
alarm=$(alarm_window)
eval "$(xdotool getwindowgeometry --shell "$alarm")"
alarm_x=$X alarm_y=$Y
# Client coordinates of the layout plus the border of 3 pixels.
at_client() { echo $((alarm_x + 3 + $1)) $((alarm_y + 3 + $2)); }
# The next minute, taken a moment after a minute starts so that arming does not straddle it.
wait_for 5 '(( 10#$(date +%S) < 55 ))' || true
time=$(date -d '+1 minute' +%H%M)
target_epoch=$(date -d "$(date -d '+1 minute' +%H:%M)" +%s)
xdotool mousemove $(at_client 160 106) click 1 sleep 0.2 key Home
xdotool type --delay 80 "$time"
xdotool mousemove $(at_client 80 146) click 1
if wait_for 10 'test -z "$(alarm_window)"'; then
  echo "ok: arming hides the alarm window"
else
  fail "the alarm window stayed after arming (time field ${time})"
fi
# The alarm brings the window back within about a second of the minute.
if wait_for 75 'test -n "$(alarm_window)"'; then
  back=$(date +%s)
  echo "ok: the alarm window came back"
  ((back >= target_epoch && back <= target_epoch + 3)) && echo "ok: at the minute" ||
    fail "the alarm came back at $(date -d "@$back" +%T), not at $(date -d "@$target_epoch" +%T)"
  xprop -id "$(alarm_window)" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && echo "ok: it stays on top" ||
    fail "the alarm window is not kept above the others"
  # "Alarm abschalten" hides it.
  eval "$(xdotool getwindowgeometry --shell "$(alarm_window)")"
  alarm_x=$X alarm_y=$Y
  xdotool mousemove $(at_client 248 146) click 1
  wait_for 10 'test -z "$(alarm_window)"' && echo "ok: Alarm abschalten hides it" || fail "Alarm abschalten did not hide it"
else
  fail "the alarm window did not come back"
fi

status=0
stop_desk || status=$?
check_eq "the program ended cleanly" 0 "$status"

finish "all end-to-end checks of the tools passed"
