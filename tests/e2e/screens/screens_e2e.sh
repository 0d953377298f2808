#!/usr/bin/env bash
# A desk made on a 1280 x 1024 screen, shown by the real desk program on smaller screens: started
# on a 1024 x 768 screen, at QT_SCALE_FACTOR=2 on 1280 x 1024 (a 640 x 512 desk), and through a
# change of resolution while it runs. Every caption is on screen (pixels of a screenshot), a drag
# of one icon stores the positions (the dragged one where it was dropped, those shown away from
# their stored places as stored), and after a clean end the table still holds them. The screen is a nested Xephyr server,
# whose resolution xrandr changes, inside an Xvfb large enough for its largest mode.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"

start_nested_display() {
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/host" 2>/dev/null &
  pids+=($!)
  wait_for 20 'test -s "$work/host"' || return 1
  DISPLAY=:$(head -n1 "$work/host") Xephyr -displayfd 3 -resizeable -screen 1280x1024 -nolisten tcp -noreset \
    3>"$work/nested" >"$work/xephyr.log" 2>&1 &
  pids+=($!)
  wait_for 20 'test -s "$work/nested"' || return 1
  DISPLAY=:$(head -n1 "$work/nested")
  export DISPLAY
}
screen_size() { xdpyinfo | awk '/dimensions:/ { print $2 }'; }
set_resolution() { # <w>x<h>
  local want=$1
  xrandr -s "$want" >/dev/null 2>&1 || true
  wait_for 10 'test "$(screen_size)" = "$want"'
}

start_nested_display || { echo "the nested X server did not start" >&2; cat "$work/xephyr.log" >&2 || true; exit 1; }
private_env
copy_program

start_desk
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; echo "no desk window" >&2; exit 1; }
stop_desk || fail "the first start ended with status $?"
test -f "$db" || { echo "no desk table created" >&2; exit 1; }
printf '[Formstart]\nFormVersion=0\ncheckstart_Checked=FALSE\n' >"$app/deskstart.ini"
echo "note" >"$work/note.txt"

# The desk as made on 1280 x 1024: a shortcut in each corner and in the middle of each edge, and
# slot 9 inside but off the grid (dragged to a free grid place, which shows that the drop stored).
made=("25 8" "580 8" "1200 8" "1200 488" "1200 968" "580 968" "25 968" "25 488" "130 130")
suffix() { [[ $1 == 1 ]] && echo "" || echo "$1"; }
seed_desk() {
  local cols=(desktop color image labelcolor bildstretch) vals=("'Ecken'" "'clNavy'" "''" "'clYellow'" "'true'")
  local n s
  for n in $(seq 1 48); do
    s=$(suffix "$n")
    if ((n <= ${#made[@]})); then
      read -r left top <<<"${made[n - 1]}"
      cols+=("visible$s" "path$s" "labelcapt$s" "param$n" "left$s" "top$s")
      vals+=("'true'" "'$work/note.txt'" "'Ecke $n'" "''" "$left" "$top")
    else
      cols+=("visible$s"); vals+=("'false'")
    fi
  done
  local IFS=,
  sqlite3 "$db" "DELETE FROM dbdetails; INSERT INTO dbdetails (${cols[*]}) VALUES (${vals[*]});"
}
stored() {
  local n s out=()
  for n in $(seq 1 ${#made[@]}); do
    s=$(suffix "$n")
    out+=("$(sqlite3 "$db" "SELECT left$s || ',' || top$s FROM dbdetails WHERE desktop = 'Ecken';")")
  done
  echo "${out[*]}"
}
as_made() {
  local p out=()
  for p in "${made[@]}"; do out+=("${p/ /,}"); done
  echo "${out[*]}"
}

shoot() { import -window root "$work/shot.png"; }
# has_colour <w>x<h>+<x>+<y> <colour>: the region holds the colour (text is smoothed, so close
# shades count too).
has_colour() {
  convert "$work/shot.png" -crop "$1" +repage -fuzz 25% -fill "$2" -opaque "$2" -format %c histogram:info: \
    | grep -qi "${2#\#}"
}
# captions_at <scale> <left,top>...: the first line of every caption box (73 wide below its icon at
# left - 20, top + 33, in logical pixels) holds yellow caption text; the places of those that do not
# go to $work/missing.
captions_at() {
  local scale=$1; shift
  local place left top
  : >"$work/missing"
  for place in "$@"; do
    IFS=, read -r left top <<<"$place"
    has_colour "$((73 * scale))x$((20 * scale))+$(((left - 20) * scale))+$(((top + 33) * scale))" '#FFFF00' ||
      echo "$place" >>"$work/missing"
  done
  [[ ! -s $work/missing ]]
}
check_captions() { # <what> <scale> <left,top>...
  local what=$1; shift
  local expected=("$@")
  if wait_for 30 'shoot; captions_at "${expected[@]}"'; then
    echo "ok: $what: every caption on screen"
  else
    fail "$what: no caption at $(tr '\n' ' ' <"$work/missing")"
  fi
}
# drag_icon <scale> <left,top> <left,top>: a real drag of the icon shown at the first place, by its
# grab point, dropped with its top-left at the second (the drop snaps it and stores the positions).
drag_icon() {
  local s=$1 from_left from_top to_left to_top
  IFS=, read -r from_left from_top <<<"$2"
  IFS=, read -r to_left to_top <<<"$3"
  xdotool mousemove --sync $(((from_left + 15) * s)) $(((from_top + 12) * s)) mousedown 1 \
    mousemove --sync $(((from_left + 45) * s)) $(((from_top + 42) * s)) \
    mousemove --sync $(((to_left + 15) * s)) $(((to_top + 12) * s)) mouseup 1
}

# ---- 1024 x 768: the shortcuts outside go to the nearest free places of the grid inside.
set_resolution 1024x768 || fail "the nested screen did not change to 1024x768"
seed_desk
start_desk
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; echo "no desk window" >&2; exit 1; }
wait_for 30 '! splash_shown' || fail "the start-up splash did not go"
at1024=("25,8" "580,8" "900,8" "900,488" "900,648" "580,648" "25,648" "25,488" "130,130")
check_captions "made at 1280x1024, shown at 1024x768" 1 "${at1024[@]}"
captions_at 1 "340,248" && fail "caption text found at an empty place of the grid" ||
  echo "ok: no caption text at an empty place"
drag_icon 1 "130,130" "340,248" # slot 9 to a free grid place
expect_after_drag="$(as_made)"
expect_after_drag=${expect_after_drag/130,130/340,248}
wait_for 10 'test "$(stored)" = "$expect_after_drag"' || true
check_eq "a drop stores the positions: the dragged one where it was dropped, the others as made" \
  "$expect_after_drag" "$(stored)"
stop_desk || fail "the desk program ended with status $?"
check_eq "after a clean end the table holds the positions as made (1024x768)" "$expect_after_drag" "$(stored)"

# ---- scale 2 on 1280 x 1024: a 640 x 512 desk.
set_resolution 1280x1024 || fail "the nested screen did not change back to 1280x1024"
seed_desk
QT_SCALE_FACTOR=2 start_desk
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; echo "no desk window" >&2; exit 1; }
wait_for 30 '! splash_shown' || fail "the start-up splash did not go"
at640=("25,8" "580,8" "580,88" "580,408" "580,328" "500,408" "25,408" "100,408" "130,130")
check_captions "made at 1280x1024, shown at scale 2" 2 "${at640[@]}"
drag_icon 2 "130,130" "340,248" # slot 9 to a free grid place
wait_for 10 'test "$(stored)" = "$expect_after_drag"' || true
check_eq "a drop at scale 2 keeps the other stored positions" "$expect_after_drag" "$(stored)"
stop_desk || fail "the desk program ended with status $?"
check_eq "after a clean end the table holds the positions as made (scale 2)" "$expect_after_drag" "$(stored)"

# ---- a change of resolution while the program runs re-places the shortcuts, and back again.
seed_desk
start_desk
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; echo "no desk window" >&2; exit 1; }
wait_for 30 '! splash_shown' || fail "the start-up splash did not go"
check_captions "shown on the screen it was made on" 1 "25,8" "580,8" "1200,8" "1200,488" "130,130"
set_resolution 1024x768 || fail "the nested screen did not change to 1024x768"
check_captions "after a change to 1024x768 while running" 1 "${at1024[@]}"
set_resolution 1280x1024 || fail "the nested screen did not change back to 1280x1024"
check_captions "back at 1280x1024" 1 "25,8" "580,8" "1200,8" "1200,488" "130,130"
stop_desk || fail "the desk program ended with status $?"
check_eq "after a clean end the table holds the positions as made (resolution changes)" "$(as_made)" "$(stored)"

finish "screens end-to-end: all checks passed"
