#!/usr/bin/env bash
# Runs the desk program from a copy of the program folder on a private Xvfb display with openbox
# and drives its tools with real input: "Extras" -> "Kalender" in the main menu shows the calendar
# at its place (pixels of a screenshot), and "Extras" -> "Alarm" armed for the next minute hides
# its window until the alarm brings it back on top; "Alarm abschalten" hides it again.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
work=$(mktemp -d)
display_pid=
wm_pid=
desk_pid=
cleanup() {
  [[ -n $desk_pid ]] && kill "$desk_pid" 2>/dev/null || true
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n $display_pid ]] && kill "$display_pid" 2>/dev/null || true
  [[ -n ${KEEP_WORK:-} ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check_eq() { # what expected actual
  if [[ $2 == "$3" ]]; then echo "ok: $1"; else fail "$1: expected '$2', got '$3'"; fi
}
# wait_for <seconds> <shell condition>: polls until the condition (evaluated each time) holds.
wait_for() {
  local limit=$(($1 * 10)); shift
  for ((i = 0; i < limit; i++)); do eval "$1" && return 0; sleep 0.1; done
  return 1
}
give_up() {
  echo "$*" >&2
  echo "--- desk.log" >&2; cat "$work/desk.log" >&2 2>/dev/null || true
  exit 1
}

# A display of our own (Xvfb picks a free number and reports it on fd 3) and a window manager.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
display_pid=$!
wait_for 20 'test -s "$work/display"' || give_up "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
export XDG_RUNTIME_DIR=$work/run HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$HOME"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
[[ -n $lsan_supp ]] && export LSAN_OPTIONS=suppressions=$lsan_supp
unset QT_QPA_PLATFORM
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
wait_for 20 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' || give_up "openbox did not start"

cp -r "$program_dir" "$work/program"
app=$work/program
db=$app/data/dbdetails.db

start_desk() {
  (cd "$work" && exec "$app/tavrindesktop" >"$work/desk.log" 2>&1) &
  desk_pid=$!
}
desk_window() { xdotool search --name '^Formmain$' 2>/dev/null | head -n1; }
# The start-up splash is a second visible window of the program for about a second.
splash_shown() { (($(xdotool search --pid "$desk_pid" --onlyvisible 2>/dev/null | wc -l) > 1)); }
stop_desk() {
  kill -TERM "$desk_pid"
  local status=0
  wait "$desk_pid" || status=$?
  desk_pid=
  return $status
}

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

if ((failures)); then
  echo "--- desk.log" >&2; cat "$work/desk.log" >&2
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all end-to-end checks of the tools passed"
