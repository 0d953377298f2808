#!/usr/bin/env bash
# Runs the desk program from a copy of the program folder on a private Xvfb display and checks it
# from the outside: the desk drawn from a seeded table (pixels of a screenshot), dragging an icon
# (positions in the table), double-click launches (a script records its folder and arguments), a
# second start handing over to the running copy (a box only when that copy does not answer), the
# window's hints after hiding and showing, and the settings files written when the program is told
# to end or closed by a window manager.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"

start_display || { echo "Xvfb did not start" >&2; exit 1; }
private_env
copy_program

# First start on an empty folder: the program creates data/ and an empty desk table.
start_desk
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; xdotool search --name . getwindowname %@ >&2 || true; echo "no desk window" >&2; exit 1; }
stop_desk || fail "the first start ended with status $?"
test -f "$db" || { echo "no desk table created" >&2; exit 1; }

# ---- seed: two desks; "online" (second in table order) is found as the built-in default desk.
mkdir -p "$work/target dir"
cat >"$work/target dir/record.sh" <<'SCRIPT'
#!/bin/sh
# Records its working folder and arguments, one per line.
out=$1; shift
{ pwd; for a in "$@"; do printf '%s\n' "$a"; done; } >"$out.tmp" && mv "$out.tmp" "$out"
SCRIPT
chmod +x "$work/target dir/record.sh"
echo "note" >"$work/note.txt"
convert -size 200x100 xc:'#FF0000' "BMP3:$work/back.bmp"

sql_text() { printf "'%s'" "${1//\'/\'\'}"; }
suffix() { [[ $1 == 1 ]] && echo "" || echo "$1"; }
# insert_desk <name> <color> <image> <labelcolor> <bildstretch> <slot rows...>
# A slot row is "n|visible|path|left|top|caption|param"; slots not given are free ("false").
insert_desk() {
  local cols=(desktop color image labelcolor bildstretch) vals=()
  local v
  for v in "$1" "$2" "$3" "$4" "$5"; do vals+=("$(sql_text "$v")"); done
  shift 5
  local given=" "
  local row n visible path left top caption param s
  for row in "$@"; do
    IFS='|' read -r n visible path left top caption param <<<"$row"
    given+="$n "
    s=$(suffix "$n")
    cols+=("visible$s" "path$s" "labelcapt$s" "param$n")
    vals+=("$(sql_text "$visible")" "$(sql_text "$path")" "$(sql_text "$caption")" "$(sql_text "$param")")
    if [[ -n $left ]]; then cols+=("left$s" "top$s"); vals+=("$left" "$top"); fi
  done
  for n in $(seq 1 48); do
    [[ $given == *" $n "* ]] || { cols+=("visible$(suffix "$n")"); vals+=("'false'"); }
  done
  local IFS=,
  sqlite3 "$db" "INSERT INTO dbdetails (${cols[*]}) VALUES (${vals[*]});"
}

insert_desk Arbeit clWhite "" clBlack false "1|true|$work/note.txt|100|88|Notiz|"
slots=()
for n in $(seq 1 47); do
  left=$((100 + ((n - 1) % 12) * 80)); top=$((88 + ((n - 1) / 12) * 160))
  case $n in
    1) slots+=("$n|true|$work/target dir/record.sh|$left|$top|Aufnahme|$work/icon.out 'first arg' second") ;;
    7) slots+=("$n|true|$work/target dir/record.sh|$left|$top|Sieben|$work/caption.out seven") ;;
    *) slots+=("$n|true|$work/note.txt|$left|$top|Symbol $n|") ;;
  esac
done
slots+=("48|false||||frei|") # a free slot that has never had a position
insert_desk online clNavy "$work/back.bmp" clYellow false "${slots[@]}"

# ---- start with the seeded table; the settings window is not wanted at start here.
printf '[Formstart]\nFormVersion=0\ncheckstart_Checked=FALSE\n' >"$app/deskstart.ini"
start_desk
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; xdotool search --name . getwindowname %@ >&2 || true; echo "no desk window" >&2; exit 1; }
wait_for 30 '! splash_shown' || fail "the start-up splash did not go"

pixel() { convert "$work/shot.png" -format "%[hex:u.p{$1,$2}]" info: | cut -c1-6; }
shoot() { import -window root "$work/shot.png"; }
# Where the splash was, the desk shows again once it has repainted that part: wait for the centred
# picture there (the checks below fail if it never comes), then check that shot.
wait_for 60 'shoot; [[ $(pixel 640 512) == FF0000 ]]' || true
check_eq "background colour (clNavy) beside the icons" 000080 "$(pixel 60 300)"
check_eq "background picture centred at its own size" FF0000 "$(pixel 640 512)"
check_eq "no picture beyond its centred box" 000080 "$(pixel 535 512)"
icon_pixel=$(pixel 116 104)
[[ $icon_pixel != 000080 ]] && echo "ok: icon 1 drawn at 100,88" || fail "icon 1 not drawn at 100,88"
# has_colour <w>x<h>+<x>+<y> <colour>: the region holds the colour (text is smoothed, so close
# shades count too).
has_colour() {
  convert "$work/shot.png" -crop "$1" +repage -fuzz 25% -fill "$2" -opaque "$2" -format %c histogram:info: \
    | grep -qi "${2#\#}"
}
# The caption box of slot 2 (left 180 - 20, top 88 + 33) holds yellow text.
if has_colour 73x41+160+121 '#FFFF00'; then
  echo "ok: caption drawn in the caption colour (clYellow)"
else
  fail "no yellow caption text under icon 2"
fi
# The desk name sits at the bottom right, 30 pixels in, 60 pixels up: yellow there too.
if has_colour 120x16+1130+964 '#FFFF00'; then
  echo "ok: desk name drawn at the bottom right in the caption colour"
else
  fail "no desk name at the bottom right"
fi

# ---- drag icon 2 (at 180,88) so that its top-left lands on 630,130; release snaps it to 580,168.
xdotool mousemove 195 100 sleep 0.3 mousedown 1 sleep 0.2
for step in 1 2 3 4 5; do
  xdotool mousemove $((195 + step * 90)) $((100 + step * 8)) sleep 0.1
done
xdotool mousemove 645 142 sleep 0.3 mouseup 1
q() { sqlite3 "$db" "SELECT $1 FROM dbdetails WHERE desktop = 'online';"; }
position() { q "left$1 || ',' || top$1"; }
wait_for 10 'test "$(position 2)" = 580,168' || true
check_eq "dragged icon snapped and stored" "580,168" "$(position 2)"
check_eq "other icons stored unchanged" "900,568" "$(position 47)"
check_eq "free slot stored at its design position" "672,424" "$(position 48)"
check_eq "the other desk untouched" "100,88" "$(sqlite3 "$db" "SELECT left || ',' || top FROM dbdetails WHERE desktop = 'Arbeit';")"
shoot
[[ $(pixel 596 180) != 000080 ]] && echo "ok: dragged icon drawn at its new place" || fail "dragged icon not at 580,168"

# ---- launches: double-click on icon 1, and on the caption of slot 7 (icon at 580,88).
xdotool mousemove 116 104 sleep 0.3 click --repeat 2 --delay 80 1
xdotool mousemove 616 130 sleep 0.3 click --repeat 2 --delay 80 1
wait_for 15 'test -f "$work/icon.out" -a -f "$work/caption.out"' || true
check_eq "icon double-click ran the target in its folder with split arguments" \
  "$work/target dir|first arg|second" "$(paste -sd'|' "$work/icon.out" 2>/dev/null)"
check_eq "caption double-click launched slot 7" "$work/target dir|seven" "$(paste -sd'|' "$work/caption.out" 2>/dev/null)"

# ---- a second start hands over to the running copy and ends at once, without a box.
(cd "$work" && exec "$app/tavrindesktop" >"$work/second.log" 2>&1) &
second_pid=$!
second_status=0
wait_for 20 '! kill -0 "$second_pid" 2>/dev/null' || { fail "the second start did not end"; kill "$second_pid"; }
wait "$second_pid" || second_status=$?
check_eq "the second start ended normally" 0 "$second_status"
check_eq "the second start showed no window" "" "$(xdotool search --pid "$second_pid" 2>/dev/null)"
check_eq "the second start created no desk window" 1 "$(desk_windows | wc -l)"
kill -0 "$desk_pid" && echo "ok: the first copy still runs" || fail "the first copy ended"

# ---- a running copy that does not answer (stopped): the second start shows its message box.
kill -STOP "$desk_pid"
(cd "$work" && exec "$app/tavrindesktop" >"$work/second.log" 2>&1) &
second_pid=$!
box=
wait_for 30 'box=$(xdotool search --pid "$second_pid" --onlyvisible 2>/dev/null | head -n1); [[ -n $box ]]' || true
if [[ -n $box ]]; then
  echo "ok: the second start shows a message box when the running copy does not answer"
  # No window manager: give the box the input focus, then press Enter on it.
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return
else
  fail "the second start showed no message box although the running copy did not answer"
fi
second_status=0
wait_for 20 '! kill -0 "$second_pid" 2>/dev/null' || { fail "the second start did not end"; kill "$second_pid"; }
wait "$second_pid" || second_status=$?
kill -CONT "$desk_pid"
check_eq "the second start ended normally after its box" 0 "$second_status"
check_eq "the second start created no desk window" 1 "$(desk_windows | wc -l)"
kill -0 "$desk_pid" && echo "ok: the first copy runs on" || fail "the first copy ended"

# ---- ending the program (session end) writes both settings files.
rm -f "$app/tavrindeskdef.DAT" "$app/tavrinlan.dat"
status=0
stop_desk || status=$?
check_eq "the program ended cleanly" 0 "$status"
check_eq "tavrinlan.dat holds GE" "81" "$(stat -c %s "$app/tavrinlan.dat" 2>/dev/null)"
grep -q 'GE' "$app/tavrinlan.dat" 2>/dev/null || fail "tavrinlan.dat has no GE"
check_eq "tavrindeskdef.DAT holds online" "211" "$(stat -c %s "$app/tavrindeskdef.DAT" 2>/dev/null)"
grep -q 'online' "$app/tavrindeskdef.DAT" 2>/dev/null || fail "tavrindeskdef.DAT has no online"

# ---- told to end while an error box of the start-up is open (the default desk has a bad colour):
# the box goes, the settings are written and the program ends.
sqlite3 "$db" "UPDATE dbdetails SET color = 'nocolour' WHERE desktop = 'online';"
start_desk
wait_for 60 'test -n "$(xdotool search --pid "$desk_pid" --onlyvisible 2>/dev/null)"' || fail "no error box at start-up"
rm -f "$app/tavrindeskdef.DAT" "$app/tavrinlan.dat"
kill -TERM "$desk_pid"
wait_for 20 '! kill -0 "$desk_pid" 2>/dev/null' || { fail "SIGTERM during the start-up error box did not end the program"; kill -KILL "$desk_pid"; }
status=0
wait "$desk_pid" || status=$?
desk_pid=
check_eq "ended cleanly from the start-up error box" 0 "$status"
check_eq "settings files written when ended from the error box" "211 81" \
  "$(stat -c %s "$app/tavrindeskdef.DAT" "$app/tavrinlan.dat" 2>/dev/null | paste -sd' ')"
sqlite3 "$db" "UPDATE dbdetails SET color = 'clNavy' WHERE desktop = 'online';"

# ---- under a window manager and a notification area: the window keeps out of the task bar, also
# after it has been hidden (a double-click on the background) and brought back by a second start;
# the manager's close request (Alt+F4) writes the settings files too.
start_wm 100 || fail "the window manager did not start"
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --expand false \
  --transparent false >/dev/null 2>&1 &
pids+=($!)
wait_for 20 'xdotool search --classname trayer >/dev/null 2>&1' || fail "trayer did not start"
start_desk
wait_for 60 'test -n "$(desk_window)"' || fail "no desk window under the window manager"
window=$(desk_window)
skips_taskbar() {
  local state
  state=$(xprop -id "$window" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_SKIP_TASKBAR* && $state == *_NET_WM_STATE_SKIP_PAGER* ]]
}
# The window exists before it is mapped; the window manager's state and focus need it mapped.
desk_mapped() { desk_windows --onlyvisible | grep -qx "$window"; }
wait_for 30 desk_mapped || fail "the desk window was not mapped"
if skips_taskbar; then
  echo "ok: the desk window asks to be left out of the task bar and the pager"
else
  fail "the desk window lacks _NET_WM_STATE_SKIP_TASKBAR or _SKIP_PAGER: $(xprop -id "$window" _NET_WM_STATE)"
fi
wait_for 30 '! splash_shown' || fail "the start-up splash did not go"
# A double-click on the background (between the icon rows) hides the desk window.
xdotool mousemove --sync 1000 200 sleep 0.3 click --repeat 2 --delay 80 1
wait_for 20 '! desk_mapped' || fail "a double-click on the background did not hide the desk window"
# A second start brings the hidden window back and ends without a box.
(cd "$work" && exec "$app/tavrindesktop" >"$work/second.log" 2>&1) &
second_pid=$!
second_status=0
wait_for 20 '! kill -0 "$second_pid" 2>/dev/null' || { fail "the second start did not end"; kill "$second_pid"; }
wait "$second_pid" || second_status=$?
check_eq "the second start ended normally" 0 "$second_status"
check_eq "the second start showed no window" "" "$(xdotool search --pid "$second_pid" 2>/dev/null)"
wait_for 20 desk_mapped && echo "ok: the second start brought the hidden desk window back" ||
  fail "the second start did not bring the desk window back"
if skips_taskbar; then
  echo "ok: the desk window stays out of the task bar and the pager after hiding and showing"
else
  fail "after hiding and showing the desk window lacks a skip hint: $(xprop -id "$window" _NET_WM_STATE)"
fi
rm -f "$app/tavrindeskdef.DAT" "$app/tavrinlan.dat"
xdotool windowfocus --sync "$window" key alt+F4
status=0
wait_for 20 '! kill -0 "$desk_pid" 2>/dev/null' || { fail "Alt+F4 did not end the program"; kill -KILL "$desk_pid"; }
wait "$desk_pid" || status=$?
desk_pid=
check_eq "the window manager's close ended the program cleanly" 0 "$status"
check_eq "settings files written on the window manager's close" "211 81" \
  "$(stat -c %s "$app/tavrindeskdef.DAT" "$app/tavrinlan.dat" 2>/dev/null | paste -sd' ')"

# ---- a folder where the lock file belongs is no running copy: the program says so and starts.
rm -f "$XDG_RUNTIME_DIR/tavrin-desktop.lock"
mkdir "$XDG_RUNTIME_DIR/tavrin-desktop.lock"
start_desk
wait_for 60 'test -n "$(desk_window)"' || fail "no desk window with a folder at the lock path"
wait_for 20 'grep -q "tavrin-desktop.lock cannot be used" "$work/desk.log"' &&
  echo "ok: the folder at the lock path is reported" || fail "the folder at the lock path was not reported"
status=0
stop_desk || status=$?
check_eq "the program with an unusable lock path ended cleanly" 0 "$status"
rmdir "$XDG_RUNTIME_DIR/tavrin-desktop.lock"
kill "$wm_pid" 2>/dev/null || true

finish "all end-to-end checks passed"
