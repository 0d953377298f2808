#!/usr/bin/env bash
# Builds a desk of shortcuts with the mouse and the keyboard only, on a private Xvfb display under
# openbox: the desk menu's "Neue Verknüpfung " -> "mit einer Datei" runs the file wizard (typed
# path and parameters, "Weiter  >", a name, finish), the new icon launches its target on a
# double-click where it stands, and the icon menu changes its caption (properties), copies it to a
# second desk, moves it back and deletes it. The table is read with sqlite3 after each step.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"
# Stops at a step whose window never came: the steps after it cannot run.
give_up() { fail "$*"; finish "all shortcut end-to-end checks passed"; }

start_display || { echo "Xvfb did not start" >&2; exit 1; }
private_env
export XDG_CONFIG_HOME=$work/home/.config
start_wm 20 --sm-disable || { echo "openbox did not start" >&2; exit 1; }
copy_program

# Sets WX, WY to the top-left corner of a window on the screen.
window_origin() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  WX=$X; WY=$Y
}
# click_at <window> <x> <y>: a left click at client coordinates of the window.
click_at() {
  window_origin "$1"
  xdotool mousemove $((WX + $2)) $((WY + $3)) sleep 0.2 click 1
}
# Replaces the text of the focused input.
retype() { xdotool key ctrl+a BackSpace; xdotool type --delay 20 "$1"; }
q() { sqlite3 "$db" "SELECT $2 FROM dbdetails WHERE desktop = '$1';"; }

# First start creates the empty table.
start_desk
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; echo "no desk window" >&2; exit 1; }
stop_desk || fail "the first start ended with status $?"

# ---- seed: "online" (the built-in default desk) with all slots free; "Zweit" with slots 1 and 2
# taken and the rest free.
free_slots() { # <first free slot>: the SQL assignments of flags from there on
  local n s out=""
  for n in $(seq "$1" 48); do
    s=$([[ $n == 1 ]] && echo "" || echo "$n")
    out+=", visible$s = 'false'"
  done
  echo "$out"
}
sqlite3 "$db" "INSERT INTO dbdetails (desktop, color, image, labelcolor, bildstretch) VALUES ('online', 'clTeal', '', 'clWhite', 'false');"
sqlite3 "$db" "UPDATE dbdetails SET desktop = desktop $(free_slots 1) WHERE desktop = 'online';"
sqlite3 "$db" "INSERT INTO dbdetails (desktop, color, image, labelcolor, bildstretch, visible, path, labelcapt, left, top, visible2, path2, labelcapt2, left2, top2) VALUES ('Zweit', 'clNavy', '', 'clWhite', 'false', 'true', '$work/note.txt', 'Eins', 100, 100, 'true', '$work/note.txt', 'Zwei', 200, 100);"
sqlite3 "$db" "UPDATE dbdetails SET desktop = desktop $(free_slots 3) WHERE desktop = 'Zweit';"
echo "note" >"$work/note.txt"
mkdir -p "$work/target dir"
cat >"$work/target dir/record.sh" <<'SCRIPT'
#!/bin/sh
# Records its arguments, one per line.
out=$1; shift
{ for a in "$@"; do printf '%s\n' "$a"; done; } >"$out.tmp" && mv "$out.tmp" "$out"
SCRIPT
chmod +x "$work/target dir/record.sh"
# The settings window stays closed at start, so that the desk window is the only one shown.
printf '[Formstart]\ncheckstart_Checked=FALSE\n' >"$app/deskstart.ini"

start_desk
wait_for 60 'test -n "$(desk_window)"' || give_up "no desk window"
desk=$(desk_window)
# The desk window shown, and the start-up splash (a second window for about a second) gone.
wait_for 30 'test "$(visible_windows)" = "$desk"' || give_up "the desk window is not the only one shown"
eval "$(xdotool getwindowgeometry --shell "$desk")"
desk_x=$X; desk_y=$Y; desk_height=$HEIGHT

# ---- the file wizard from the desk menu: right-click on the background, then the keyboard.
xdotool mousemove 700 300 sleep 0.2 click 3
# "Tavrin Desktop 2.5", "Meine Desktops", "Desktop", "Neue Verknüpfung " -> "mit einer Datei".
wait_for 10 '(( $(shown_count) == 2 ))' || give_up "no desk menu on a right-click on the background"
xdotool key --delay 150 Down Down Down Down Right Return
wait_for 20 'wizard=$(window_of_size 497 296)' || give_up "the file wizard did not open"
echo "ok: the file wizard opened from the desk menu"
# Page 1: the path input (29,84) and the parameter input (32,144), one pixel of border.
click_at "$wizard" 60 93
xdotool type --delay 20 "$work/target dir/record.sh"
click_at "$wizard" 60 155
xdotool type --delay 20 "$work/launch.out hello"
# "Weiter  >" (272,12 in the panel at 0,247).
click_at "$wizard" 310 272
# Page 2: the name input (96,64) holds the proposal; a name of 16 characters replaces it.
click_at "$wizard" 150 73
retype "Aufnahmeprogramm"
click_at "$wizard" 310 272
wait_for 20 '! window_of_size 497 296 >/dev/null' || give_up "the wizard did not close on finish"
check_eq "slot 1 holds the typed path" "$work/target dir/record.sh" "$(q online path)"
check_eq "slot 1 holds the parameters" "$work/launch.out hello" "$(q online param1)"
check_eq "slot 1 caption with the wrap blank" "Aufnahmeprogra mm" "$(q online labelcapt)"
check_eq "slot 1 shown" "true" "$(q online visible)"
check_eq "slot 1 at left 400 and the window height - 80" "400,$((desk_height - 80))" "$(q online "left || ',' || top")"

# The icon is drawn there: its pixel differs from the clTeal background.
icon_x=$((desk_x + 416)); icon_y=$((desk_y + desk_height - 80 + 14))
import -window root "$work/shot.png"
pixel=$(convert "$work/shot.png" -format "%[hex:u.p{$icon_x,$icon_y}]" info: | cut -c1-6)
[[ $pixel != 008080 ]] && echo "ok: the new icon is drawn at its place" || fail "no icon drawn at 400,$((desk_height - 80))"

# ---- a click on the new icon (off the grid) is not a drag: the icon stays where it stands, so
# that a double-click there launches it with its parameters.
xdotool mousemove "$icon_x" "$icon_y" sleep 0.3 click 1 sleep 0.5 click --repeat 2 --delay 80 1
wait_for 15 'test -f "$work/launch.out"' || true
check_eq "double-click launched the new shortcut with its parameters" "hello" "$(cat "$work/launch.out" 2>/dev/null || echo missing)"
check_eq "the clicks left the new shortcut where it was" "400,$((desk_height - 80))" "$(q online "left || ',' || top")"

# Opens item <downs> of the icon menu on the new icon (or on the icon at <x> <y>).
icon_menu() {
  # No rest on the icon: its tool tip would be a window too.
  local before x=${2:-$icon_x} y=${3:-$icon_y}
  before=$(shown_count)
  xdotool mousemove "$x" "$y" mousemove $((x + 1)) $((y + 1)) click 3
  wait_for 10 '(( $(shown_count) > before ))' || give_up "no icon menu on a right-click on the icon"
  local keys=()
  for ((k = 0; k < $1; k++)); do keys+=(Down); done
  xdotool key --delay 150 "${keys[@]}" Return
}

# ---- properties: a new caption, stored with Enter in the name input.
icon_menu 1
wait_for 20 'form=$(window_of_size 498 256)' || give_up "the properties window did not open"
click_at "$form" 100 78
retype "Rekorder"
xdotool key Return
wait_for 20 '! window_of_size 498 256 >/dev/null' || give_up "the properties window did not close"
check_eq "properties changed the caption" "Rekorder" "$(q online labelcapt)"

# choose_desk <window> <name>: opens the desk list (its arrow at the right end of 120,120 145 x 21,
# four pixels of border), finds the entry by typing its name and takes it with Enter.
choose_desk() {
  local before
  before=$(shown_count)
  click_at "$1" 261 134
  wait_for 10 '(( $(shown_count) > before ))' || fail "the desk list did not open"
  xdotool type --delay 50 "$2"
  xdotool key Return
}

# ---- copy to the second desk, chosen from the desk list: "Kopieren".
icon_menu 2
wait_for 20 'form=$(window_of_size 380 220)' || give_up "the copy window did not open"
choose_desk "$form" Zweit
click_at "$form" 120 176
wait_for 20 'test "$(q Zweit visible3)" = true' || true
check_eq "copy landed in the first free slot of the second desk" "true|Rekorder|$work/target dir/record.sh" \
  "$(q Zweit "visible3 || '|' || labelcapt3 || '|' || path3")"
check_eq "the copy kept the original" "true" "$(q online visible)"
wait_for 10 'test "$(xdotool getwindowname "$(window_of_size 303 115)" 2>/dev/null)" = "Tavrin Desktop"' \
  && echo "ok: the copy message is shown" || fail "no copy message"
# The message is modeless: close it with its OK button (96,80, border 3).
message=$(window_of_size 303 115 || true)
[[ -n $message ]] && click_at "$message" 151 95
wait_for 10 '! window_of_size 303 115 >/dev/null' || fail "the message did not close"

# ---- move it back: the second desk is current now and shows the copy where the original was.
icon_menu 3
wait_for 20 'form=$(window_of_size 380 220)' || give_up "the move window did not open"
choose_desk "$form" online
click_at "$form" 120 176
wait_for 20 'test "$(q online visible2)" = true' || true
check_eq "move landed in the first free slot of the first desk" "true|Rekorder" \
  "$(q online "visible2 || '|' || labelcapt2")"
check_eq "move freed the slot of the second desk" "false" "$(q Zweit visible3)"
message=$(window_of_size 303 115 || true)
[[ -n $message ]] && click_at "$message" 151 95

# ---- delete the moved shortcut: "Ja". It carried slot 1's place, where slot 1 stands, so it
# landed on the nearest free place of the grid; its icon is found where the table has it.
IFS=, read -r moved_left moved_top <<<"$(q online "left2 || ',' || top2")"
icon_menu 4 $((desk_x + moved_left + 16)) $((desk_y + moved_top + 14))
wait_for 20 'form=$(window_of_size 348 162)' || give_up "the delete confirmation did not open"
click_at "$form" 89 129
wait_for 20 'test "$(q online visible2)" = false' || true
check_eq "delete freed the slot" "false" "$(q online visible2)"
check_eq "delete kept the other shortcut" "true" "$(q online visible)"

status=0
stop_desk || status=$?
check_eq "the program ended cleanly" 0 "$status"
finish "all shortcut end-to-end checks passed"
