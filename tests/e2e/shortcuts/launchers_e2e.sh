#!/usr/bin/env bash
# Launcher files and drops with real input, on a private Xvfb display under openbox: a shortcut to
# a launcher file in the user's application folder runs its application on a double-click at once
# (with the shortcut's parameters as its files); the file wizard proposes the launcher's name; a
# file and a folder dragged from a small drag source (standing in for a file manager) onto an empty
# place of the desk become shortcuts at the drop point with their names as captions. A launcher
# that is not executable in a "Downloads" folder asks first: "Abbrechen" and Escape run nothing,
# "Vertrauen und starten" runs it and sets its executable bit, and from then on it runs without a
# question. The table is read with sqlite3.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
drag_source=$3
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"
give_up() { fail "$*"; finish "all launcher end-to-end checks passed"; }

start_display || { echo "Xvfb did not start" >&2; exit 1; }
private_env
export XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset XDG_DATA_DIRS XDG_CONFIG_DIRS
start_wm 20 --sm-disable || { echo "openbox did not start" >&2; exit 1; }
copy_program

click_at() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) sleep 0.2 click 1
}
q() { sqlite3 "$db" "SELECT $2 FROM dbdetails WHERE desktop = '$1';"; }

start_desk
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; echo "no desk window" >&2; exit 1; }
stop_desk || fail "the first start ended with status $?"

# ---- a launcher (not executable) in the user's application folder, whose application records its
# files and its start folder.
mkdir -p "$work/apps" "$work/start here" "$work/Fotos" "$XDG_DATA_HOME/applications"
recorder=$XDG_DATA_HOME/applications/recorder.desktop
cat >"$work/apps/record.sh" <<'SCRIPT'
#!/bin/sh
out=$1; shift
{ pwd; for a in "$@"; do printf '%s\n' "$a"; done; } >"$out.tmp" && mv "$out.tmp" "$out"
SCRIPT
chmod +x "$work/apps/record.sh"
cat >"$recorder" <<ENTRY
[Desktop Entry]
Type=Application
Name=Recorder
Name[de]=Rekorder
Exec="$work/apps/record.sh" "$work/marker" %F
Path=$work/start here
Icon=utilities-terminal
ENTRY
chmod 644 "$recorder"
# ---- a launcher that is not executable in the downloads, calling itself a PDF with a document's
# icon; its command adds a line to a marker.
mkdir -p "$HOME/Downloads"
cat >"$work/apps/mark.sh" <<'SCRIPT'
#!/bin/sh
echo ran >>"$1"
SCRIPT
chmod +x "$work/apps/mark.sh"
downloaded=$HOME/Downloads/Rechnung.pdf.desktop
cat >"$downloaded" <<ENTRY
[Desktop Entry]
Type=Application
Name=Rechnung.pdf
Icon=x-office-document
Exec="$work/apps/mark.sh" "$work/downloads-marker"
ENTRY
chmod 644 "$downloaded"
echo "report" >"$work/Bericht.txt"

free_slots() {
  local n s out=""
  for n in $(seq "$1" 48); do
    s=$([[ $n == 1 ]] && echo "" || echo "$n")
    out+=", visible$s = 'false'"
  done
  echo "$out"
}
sqlite3 "$db" "INSERT INTO dbdetails (desktop, color, image, labelcolor, bildstretch, visible, path, labelcapt, left, top, param1) VALUES ('online', 'clTeal', '', 'clWhite', 'false', 'true', '$recorder', 'Rekorder', 100, 88, '\"$work/a b.txt\"');"
sqlite3 "$db" "UPDATE dbdetails SET desktop = desktop $(free_slots 2) WHERE desktop = 'online';"
# Slot 10, far from where the wizard and the drops put their shortcuts: the downloaded launcher.
sqlite3 "$db" "UPDATE dbdetails SET visible10 = 'true', path10 = '$downloaded', labelcapt10 = 'Rechnung.pdf',
  left10 = 980, top10 = 728 WHERE desktop = 'online';"
printf '[Formstart]\ncheckstart_Checked=FALSE\n' >"$app/deskstart.ini"

start_desk
wait_for 60 'test -n "$(desk_window)"' || give_up "no desk window"
desk=$(desk_window)
wait_for 30 'test "$(visible_windows)" = "$desk"' || give_up "the desk window is not the only one shown"
eval "$(xdotool getwindowgeometry --shell "$desk")"
desk_x=$X; desk_y=$Y

# ---- a double-click on the launcher's icon runs its application in its Path with the parameters,
# without a question (it lies in the user's application folder).
xdotool mousemove $((desk_x + 116)) $((desk_y + 102)) sleep 0.3 click --repeat 2 --delay 80 1
wait_for 15 'test -f "$work/marker"' || true
check_eq "the launcher ran its application in its folder with the parameters as files" \
  "$work/start here|$work/a b.txt" "$(paste -sd'|' "$work/marker" 2>/dev/null || echo missing)"
check_eq "the installed launcher asked nothing" "" "$(window_named 'Unbekannter Programmstarter')"

# ---- the file wizard proposes the launcher's name (German interface: Name[de]).
xdotool mousemove 700 300 sleep 0.2 click 3
wait_for 10 '(( $(shown_count) == 2 ))' || give_up "no desk menu on a right-click on the background"
xdotool key --delay 150 Down Down Down Down Right Return
wait_for 20 'wizard=$(window_of_size 497 296)' || give_up "the file wizard did not open"
click_at "$wizard" 60 93
xdotool type --delay 10 "$recorder"
click_at "$wizard" 310 272 # "Weiter  >"
sleep 0.5
click_at "$wizard" 310 272 # finish with the proposal
wait_for 20 '! window_of_size 497 296 >/dev/null' || give_up "the wizard did not close on finish"
check_eq "the wizard proposed the launcher's name" "Rekorder|$recorder" \
  "$(q online "labelcapt2 || '|' || path2")"

# ---- a file and a folder dragged from the drag source onto an empty place of the desk.
"$drag_source" "$work/Bericht.txt" "$work/Fotos" >"$work/drag.log" 2>&1 &
pids+=($!)
wait_for 30 'source_window=$(xdotool search --name "^dragsource$" 2>/dev/null | head -n1); test -n "$source_window"' \
  || give_up "the drag source did not show"
xdotool windowactivate --sync "$source_window" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$source_window")"
src_x=$((X + 60)); src_y=$((Y + 60))
# The drop point: client 700,500 of the desk; the icon's top-left 685,488 snaps to 660,488.
drop_x=$((desk_x + 700)); drop_y=$((desk_y + 500))
xdotool mousemove "$src_x" "$src_y" sleep 0.3 mousedown 1
xdotool sleep 0.3 mousemove $((src_x + 20)) $((src_y + 20)) sleep 0.3 mousemove $((drop_x - 40)) $((drop_y - 40)) \
  sleep 0.3 mousemove $((drop_x - 1)) $((drop_y - 1)) sleep 0.3 mousemove "$drop_x" "$drop_y" sleep 0.5 mouseup 1
wait_for 20 'grep -q "^drop:" "$work/drag.log"' || true
check_eq "the desk took the drop" "drop: copy" "$(grep '^drop:' "$work/drag.log" || echo none)"
wait_for 10 'test "$(q online visible4)" = true' || true
check_eq "the file became a shortcut at the drop point" "true|Bericht|$work/Bericht.txt|660,488" \
  "$(q online "visible3 || '|' || labelcapt3 || '|' || path3 || '|' || left3 || ',' || top3")"
check_eq "the folder took the next slot and the next cell" "true|Fotos|$work/Fotos|740,488" \
  "$(q online "visible4 || '|' || labelcapt4 || '|' || path4 || '|' || left4 || ',' || top4")"
check_eq "no wizard was shown" "" "$(window_of_size 497 296 || true)"

# ---- the downloaded launcher asks before it runs. The question window (client 460 x 276, border 5):
# "Vertrauen und starten" at client 84,236 (165 x 25), "Abbrechen" at 264,236 (105 x 25).
question_title='Unbekannter Programmstarter'
double_click_downloaded() {
  xdotool mousemove $((desk_x + 996)) $((desk_y + 742)) sleep 0.3 click --repeat 2 --delay 80 1
}
marker_lines() { if [[ -f $work/downloads-marker ]]; then wc -l <"$work/downloads-marker"; else echo 0; fi; }
ask() { # waits for the question after a double-click; its window in `question`
  double_click_downloaded
  wait_for 20 'question=$(window_named "$question_title"); test -n "$question"'
}
question_gone() { wait_for 20 'test -z "$(window_named "$question_title")"'; }

ask || give_up "the downloaded launcher showed no question"
check_eq "the question ran nothing" 0 "$(marker_lines)"
click_at "$question" $((5 + 316)) $((5 + 248)) # "Abbrechen"
question_gone || give_up "Abbrechen did not close the question"
check_eq "Abbrechen ran nothing" 0 "$(marker_lines)"
check_eq "Abbrechen left the file as it was" 644 "$(stat -c %a "$downloaded")"

ask || give_up "the second double-click showed no question"
xdotool windowactivate --sync "$question" 2>/dev/null || true
xdotool key Escape
question_gone || give_up "Escape did not close the question"
check_eq "Escape ran nothing" 0 "$(marker_lines)"

ask || give_up "the third double-click showed no question"
click_at "$question" $((5 + 166)) $((5 + 248)) # "Vertrauen und starten"
question_gone || give_up "Vertrauen und starten did not close the question"
wait_for 15 'test "$(marker_lines)" -ge 1' || true
check_eq "Vertrauen und starten ran the command once" 1 "$(marker_lines)"
check_eq "trusting set the user's executable bit" 744 "$(stat -c %a "$downloaded")"

double_click_downloaded
wait_for 15 'test "$(marker_lines)" -ge 2' || true
check_eq "the trusted launcher ran again" 2 "$(marker_lines)"
check_eq "the trusted launcher asked nothing" "" "$(window_named "$question_title")"

status=0
stop_desk || status=$?
check_eq "the program ended cleanly" 0 "$status"
finish "all launcher end-to-end checks passed"
