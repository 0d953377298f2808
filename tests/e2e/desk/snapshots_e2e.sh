#!/usr/bin/env bash
# Undoing a delete from the outside, on a private Xvfb display with a window manager: a desk is
# deleted through the main menu, "Desktop" > "Sicherungen..." lists the snapshot taken before the
# delete, "Wiederherstellen" (answered "Ja") brings the desk back into the table, and the snapshot
# of the present taken by the restore is listed too. The desk is back in the menus and in the
# settings window's list: chosen there, it is shown (its colour, by a screenshot). Only real input
# (xdotool) at the windows' layout coordinates; the table is read back with sqlite3.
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
# The snapshot is written beside the window's work: its file comes once it is whole.
wait_for 30 'ls "$app"/data/snapshots/snapshot-*.db >/dev/null 2>&1' && echo "ok: a snapshot was taken before the delete" ||
  fail "no snapshot in data/snapshots"

# ---- Desktop > Sicherungen..., Wiederherstellen, "Ja"
main_menu Down Down Down Right Down Down Down Return
backup=$(wait_window "Sicherungen")
# Active once the window manager has placed it: its layout coordinates hold from then on.
wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$backup" ]]' || fail "the snapshots window is not active"
echo "ok: the snapshots window opened from the Desktop menu"
click "$backup" 76 296 5 # Wiederherstellen; the newest snapshot is selected
wait_for 20 '[[ -n $(window_named "Tavrin Desktop") ]]' || fail "no question before the restore"
xdotool key --clearmodifiers Return # "Yes" is the question's default button
wait_for 20 '[[ $(sql "SELECT count(*) FROM dbdetails;") == 3 ]]' || true
check_eq "the deleted desk is back in the table" "Arbeit|Spiele|online" \
  "$(sql "SELECT desktop FROM dbdetails ORDER BY rowid;" | paste -sd'|')"
close_message
wait_for 30 '[[ $(find "$app/data/snapshots" -name "snapshot-*.db" | wc -l) == 2 ]]' || true
check_eq "the restore kept the present in a snapshot of its own" 2 \
  "$(find "$app/data/snapshots" -name 'snapshot-*.db' | wc -l)"
check_eq "no temporary file in data/" "" "$(find "$app/data" -name '.snapshot-*' -o -name '.picture-*')"
# The message gone, the snapshots window has the keyboard again; then its button is clicked.
wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$backup" ]]' || fail "the snapshots window is not active again"
click "$backup" 484 296 5 # Schließen
wait_gone "Sicherungen" || fail "the snapshots window stayed"

# ---- the desk is back in the menus and the settings window's list. Each desk has its own colour:
# the desk shown is read from a screenshot, beside the icons (the seeded desks show none).
pixel() { convert "$work/shot.png" -format "%[hex:u.p{$1,$2}]" info: | cut -c1-6; }
desk_colour() { import -window root "$work/shot.png"; pixel 20 600; }
# shellcheck disable=SC2034 # read in the conditions that wait_for evaluates
teal=008080 green=008000 navy=000080
shown=$(desk_colour)
[[ $shown == "$teal" || $shown == "$green" ]] && echo "ok: a desk that was not deleted is still shown" ||
  fail "the desk shown after the restore has the colour $shown"
# "Meine Desktops" lists Arbeit, online, Spiele: the second item shows the restored desk...
main_menu Down Down Right Down Return
wait_for 30 '[[ $(desk_colour) == "$navy" ]]' && echo "ok: \"online\" is back in \"Meine Desktops\", second of three" ||
  fail "the second item of \"Meine Desktops\" did not show the restored desk (colour $(desk_colour))"
# ... and the third the last one.
main_menu Down Down Right Down Down Return
wait_for 30 '[[ $(desk_colour) == "$green" ]]' && echo "ok: \"Spiele\" follows it in \"Meine Desktops\"" ||
  fail "the third item of \"Meine Desktops\" did not show Spiele (colour $(desk_colour))"
# The settings window's list of desks (ComboBox1 at 72,112): its drop-down list opened by keys,
# the first item, then the second.
main_menu Down Down Down Down Down Down Return # Einstellungen
formstart=$(wait_window "Tavrin Desktop - Einstellungen")
click "$formstart" 100 120 5
wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$formstart" ]]' || fail "the settings window is not active"
# shellcheck disable=SC2034 # read in the condition that wait_for evaluates
windows_before=$(shown_count)
xdotool key alt+Down
wait_for 20 '(($(shown_count) > windows_before))' || fail "the list of desks did not drop down"
xdotool key --delay 80 Home Down Return
wait_for 30 '[[ $(desk_colour) == "$navy" ]]' && echo "ok: \"online\" is back in the settings window's list, second of three" ||
  fail "the second desk of the settings window's list did not show the restored desk (colour $(desk_colour))"

kill -TERM "$desk_pid"
wait "$desk_pid" || true
desk_pid=
finish "all end-to-end checks passed"
