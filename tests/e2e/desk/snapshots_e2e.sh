#!/usr/bin/env bash
# Undoing a delete from the outside, on a private Xvfb display with a window manager: a desk is
# deleted through the main menu, "Desktop" > "Sicherungen..." lists the snapshot taken before the
# delete, "Wiederherstellen" (answered "Ja") brings the desk back into the table, and the snapshot
# of the present taken by the restore is listed too. Only real input (xdotool) at the windows'
# layout coordinates; the table is read back with sqlite3.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"
die() { echo "$*" >&2; [[ -f $work/desk.log ]] && cat "$work/desk.log" >&2; exit 1; }

start_display || die "Xvfb did not start"
private_env
start_wm 20 || die "openbox did not start"
copy_program

click() { # <window> <client x> <client y> <border>
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $4 + $2)) $((Y + $4 + $3)) click 1
}
sql() { sqlite3 "$db" "$1"; }
close_message() {
  local box
  box=$(wait_window "Tavrin Desktop")
  click "$box" 148 91 3
  wait_gone "Tavrin Desktop" || fail "the message window stayed"
}
main_menu() {
  xdotool mousemove --sync 150 300 click 3
  wait_for 20 '[[ -n $(xdotool search --all --onlyvisible --pid "$desk_pid" --class tavrindesktop 2>/dev/null | while read -r w; do xdotool getwindowgeometry "$w" | grep -q "Position: 15[0-9],30[0-9]" && echo "$w"; done) ]]' ||
    fail "the main menu did not open"
  xdotool key --delay 80 "$@"
}

# ---- a first start makes the table; three desks are seeded, "online" (the default) is current.
start_desk
wait_for 60 'test -n "$(desk_window)"' || die "no desk window"
stop_desk || fail "the first start ended with status $?"
insert() {
  local cols="desktop,color,labelcolor,bildstretch" vals="'$1','$2','clWhite','false'" n s
  for n in $(seq 1 48); do
    s=$n; [[ $n == 1 ]] && s=
    cols+=",visible$s"; vals+=",'false'"
  done
  sql "INSERT INTO dbdetails ($cols) VALUES ($vals);"
}
insert Arbeit clTeal
insert Spiele clGreen
insert online clNavy
printf '[Formstart]\nFormVersion=0\ncheckstart_Checked=FALSE\n' >"$app/deskstart.ini"
start_desk
wait_for 60 'test -n "$(desk_window)"' || die "no desk window"
wait_for 30 '! splash_shown' || fail "the start-up splash did not go"

# ---- delete the current desk (online): Desktop > Löschen, "Ja"
main_menu Down Down Down Right Down Down Return
del=$(wait_window "Desktop löschen")
click "$del" 92 116 5
close_message
check_eq "the desk was deleted" "Arbeit|Spiele" "$(sql "SELECT desktop FROM dbdetails ORDER BY rowid;" | paste -sd'|')"
ls "$app"/data/snapshots/snapshot-*.db >/dev/null 2>&1 && echo "ok: a snapshot was taken before the delete" ||
  fail "no snapshot in data/snapshots"

# ---- Desktop > Sicherungen..., Wiederherstellen, "Ja"
main_menu Down Down Down Right Down Down Down Return
backup=$(wait_window "Sicherungen")
echo "ok: the snapshots window opened from the Desktop menu"
click "$backup" 76 296 5 # Wiederherstellen; the newest snapshot is selected
wait_for 20 '[[ -n $(window_named "Tavrin Desktop") ]]' || fail "no question before the restore"
xdotool key --clearmodifiers Return # "Yes" is the question's default button
wait_for 20 '[[ $(sql "SELECT count(*) FROM dbdetails;") == 3 ]]' || true
check_eq "the deleted desk is back in the table" "Arbeit|Spiele|online" \
  "$(sql "SELECT desktop FROM dbdetails ORDER BY rowid;" | paste -sd'|')"
close_message
check_eq "the restore kept the present in a snapshot of its own" 2 \
  "$(find "$app/data/snapshots" -name 'snapshot-*.db' | wc -l)"
check_eq "no temporary file in data/" "" "$(find "$app/data" -name '.snapshot-*' -o -name '.picture-*')"
click "$backup" 484 296 5 # Schließen
wait_gone "Sicherungen" || fail "the snapshots window stayed"

kill -TERM "$desk_pid"
wait "$desk_pid" || true
desk_pid=
finish "all end-to-end checks passed"
