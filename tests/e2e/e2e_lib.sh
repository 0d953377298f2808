# Shared set-up of the end-to-end scripts that run the desk program on a display of their own.
# Sourced by a script that has already set `program_dir` (the program folder to copy) and
# `lsan_supp` (a leak suppression file, or empty). Sourcing makes the work folder `work` (removed
# on exit unless KEEP_WORK is set) and installs the cleanup trap; the functions below start the
# display, the private environment, a window manager and the program.
# shellcheck shell=bash
# shellcheck disable=SC2154 # program_dir and lsan_supp come from the sourcing script

work=$(mktemp -d)
desk_pid=
pids=() # helpers started for the script (display, window manager, ...), stopped on exit
cleanup() {
  [[ -n $desk_pid ]] && kill "$desk_pid" 2>/dev/null || true
  local k
  for ((k = ${#pids[@]} - 1; k >= 0; k--)); do kill "${pids[k]}" 2>/dev/null || true; done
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
# finish <message>: ends the script; with failed checks it shows the program's log and fails,
# otherwise it prints the message.
finish() {
  if ((failures)); then
    echo "--- desk.log" >&2; cat "$work/desk.log" >&2 || true
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$1"
  exit 0
}

# A display of our own: Xvfb picks a free number and reports it on fd 3. Fails when it does not
# come up. Without -noreset the server resets whenever its last client leaves, and a program
# that connects just then is refused ("could not connect to display").
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  pids+=($!)
  wait_for 20 'test -s "$work/display"' || return 1
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
}
# A home and a runtime folder of our own, sanitizer options, and Qt on the X display.
private_env() {
  export XDG_RUNTIME_DIR=$work/run HOME=$work/home
  mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$HOME"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  # The language of a first start follows the locale: the C locale gives German on every machine.
  export LC_ALL=C.UTF-8
  # No session bus unless the test starts one: an address that leads nowhere. Without any address
  # D-Bus would start a bus on demand for the X display, forking inside the program (which can
  # hang a sanitized program) and noting the bus in the home folder.
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-session-bus
  [[ -n $lsan_supp ]] && export LSAN_OPTIONS=suppressions=$lsan_supp
  unset QT_QPA_PLATFORM
}
# start_wm <seconds> [openbox options...]: starts openbox (its pid in wm_pid) and waits up to the
# given time for it to announce itself on the root window. Fails when it does not.
start_wm() {
  local limit=$1; shift
  openbox "$@" >/dev/null 2>&1 &
  wm_pid=$!
  pids+=("$wm_pid")
  wait_for "$limit" 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}
# Copies the program folder into the work folder; the program runs from there (app), with its
# desk table in db.
copy_program() {
  cp -r "$program_dir" "$work/program"
  app=$work/program
  # shellcheck disable=SC2034 # used by the sourcing scripts
  db=$app/data/dbdetails.db
}

start_desk() {
  (cd "$work" && exec "$app/tavrindesktop" >"$work/desk.log" 2>&1) &
  desk_pid=$!
}
# The desk window: a window titled "Tavrin Desktop" that is wider than any of the dialogs that
# share this title (message, about, properties windows). Arguments go to xdotool search
# (--onlyvisible, --pid ...).
desk_windows() {
  local w width
  for w in $(xdotool search "$@" --name '^Tavrin Desktop$' 2>/dev/null); do
    width=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=//p')
    ((${width:-0} >= 640)) && echo "$w"
  done
  return 0
}
desk_window() { desk_windows | head -n1; }
# A shown window of the program with the given title, the desk window (which shares the title of
# the message window) left out.
window_named() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$desk_pid" --name "^$1\$" 2>/dev/null); do
    desk_windows --onlyvisible | grep -qx "$w" || { echo "$w"; return 0; }
  done
  return 0
}
# wait_window <title>: prints the shown window of that title once it shows; after 60 s the
# script's own `die` ends the test. wait_gone <title>: true once no window of that title shows
# (within 30 s).
wait_window() {
  local title=$1 w=
  wait_for 60 'w=$(window_named "$title"); [[ -n $w ]]' || die "no window \"$title\""
  echo "$w"
}
wait_gone() {
  local title=$1
  wait_for 30 '[[ -z $(window_named "$title") ]]'
}
visible_windows() { xdotool search --pid "$desk_pid" --onlyvisible 2>/dev/null || true; }
# The number of windows of the program shown: a menu or a drop-down list adds one.
shown_count() { visible_windows | wc -l; }
# The visible window of the program with the given outer size, if any.
window_of_size() {
  local w
  for w in $(visible_windows); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [[ $WIDTH == "$1" && $HEIGHT == "$2" ]]; then echo "$w"; return 0; fi
  done
  return 1
}
# The start-up splash shows for about a second: a small window of the program titled "Tavrin
# Desktop", as the desk window is (a tray icon, where a tray host runs, is a window of it too).
splash_shown() {
  local w width
  for w in $(xdotool search --all --onlyvisible --pid "$desk_pid" --name '^Tavrin Desktop$' 2>/dev/null); do
    width=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=//p')
    ((${width:-0} < 640)) && return 0
  done
  return 1
}
stop_desk() {
  kill -TERM "$desk_pid"
  local status=0
  wait "$desk_pid" || status=$?
  desk_pid=
  # The next start writes its log over this one: show what the program said when it failed.
  ((status == 0)) || cat "$work/desk.log" >&2
  return $status
}

# Real input into the program's windows and a look into its table.
# click <window> <client x> <client y> <border>: a left click at a point of the window's client
# area, the window manager's border width given.
click() {
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $4 + $2)) $((Y + $4 + $3)) click 1
}
sql() { sqlite3 "$db" "$1"; }
# close_message: presses "O K" of the message window once it shows, and waits for it to go.
close_message() {
  local box
  box=$(wait_window "Tavrin Desktop")
  click "$box" 148 91 3
  wait_gone "Tavrin Desktop" || fail "the message window stayed"
}
# main_menu <keys...>: opens the main menu by a right click on the desk at 150,300 and, once it
# shows there, types the keys.
main_menu() {
  xdotool mousemove --sync 150 300 click 3
  wait_for 20 '[[ -n $(xdotool search --all --onlyvisible --pid "$desk_pid" --class tavrindesktop 2>/dev/null | while read -r w; do xdotool getwindowgeometry "$w" | grep -q "Position: 15[0-9],30[0-9]" && echo "$w"; done) ]]' ||
    fail "the main menu did not open"
  xdotool key --delay 80 "$@"
}
