#!/usr/bin/env bash
# Desks carried to another machine, from the outside, on a private Xvfb display with a window
# manager. A program folder run with HOME=A exports its desks ("Desktop" > "Sicherungen..." >
# "Exportieren...", the list of desks and the file chooser answered by keys); the file is carried
# into HOME=B, where a fresh program folder imports it ("Importieren..."): the desks are in its
# table (the name it already has with " (2)"), the picture is saved under data/pictures/ with the
# same bytes and shown on the desk (a screenshot), and the shortcut path below A's home points
# below B's home. Only real input (xdotool) at the windows' layout coordinates.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"
die() { echo "$*" >&2; [[ -f $work/desk.log ]] && cat "$work/desk.log" >&2; exit 1; }

start_display || die "Xvfb did not start"
private_env
start_wm 20 || die "openbox did not start"

# active_window <title pattern>: waits for a shown window of the program whose title matches (a
# pattern: Qt's own dialogs are titled in the interface language, the desks' list after a button
# that carries an accelerator mark) and for it to take the keyboard; prints it.
active_window() {
  local pattern=$1 w=
  wait_for 60 'w=$(xdotool search --all --onlyvisible --pid "$desk_pid" --name "$pattern" 2>/dev/null | head -n1); [[ -n $w ]]' ||
    die "no window matching \"$pattern\""
  wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$w" ]]' || die "the window \"$pattern\" did not take the keyboard"
  echo "$w"
}
# A desk with slot 1 showing a shortcut to `path` at 100,88, the other slots free.
insert() { # <name> <colour> <picture> <slot 1 path>
  local cols="desktop,color,image,labelcolor,bildstretch,visible,path,labelcapt,left,top"
  local vals="'$1','$2','$3','clWhite','false','true','$4','Plan',100,88" n
  for n in $(seq 2 48); do cols+=",visible$n"; vals+=",'false'"; done
  sql "INSERT INTO dbdetails ($cols) VALUES ($vals);"
}
# A first start makes the empty table; the settings window is not wanted at the next start.
first_start() {
  start_desk
  wait_for 60 'test -n "$(desk_window)"' || die "no desk window"
  stop_desk || fail "the first start ended with status $?"
  printf '[Formstart]\nFormVersion=0\ncheckstart_Checked=FALSE\n' >"$app/deskstart.ini"
}
# Prints the snapshots window once it shows and has the keyboard (placed by the window manager, so
# that its layout coordinates hold).
open_snapshots_window() {
  main_menu Down Down Down Right Down Down Down Return # Desktop > Sicherungen...
  local w
  w=$(wait_window "Sicherungen")
  wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$w" ]]' || fail "the snapshots window is not active"
  echo "$w"
}
pixel() { convert "$work/shot.png" -format "%[hex:u.p{$1,$2}]" info: | cut -c1-6; }
shoot() { import -window root "$work/shot.png"; }

# ---- machine A: two desks, one with a picture from A's home, one with a shortcut below it.
home_a=$work/home-a home_b=$work/home-b
mkdir -p "$home_a/Bilder" "$home_a/Dokumente" "$home_b"
convert -size 240x160 xc:'#FF0000' "$home_a/Bilder/urlaub.png"
echo "Plan" >"$home_a/Dokumente/plan.txt"
export HOME=$home_a
copy_program
first_start
insert Arbeit clTeal "" "$home_a/Dokumente/plan.txt"
insert Urlaub clNavy "$home_a/Bilder/urlaub.png" "/usr/bin/true"
start_desk
wait_for 60 'test -n "$(desk_window)"' || die "no desk window"
wait_for 30 '! splash_shown' || fail "the start-up splash did not go"

# ---- Exportieren...: every desk (the list's default), into a file named in A's home.
backup=$(open_snapshots_window)
click "$backup" 212 296 5 # Exportieren...
active_window "Exportieren" >/dev/null
xdotool key Return # OK: every desk is ticked
active_window "Speichern unter|Save As|Save File" >/dev/null
xdotool type --delay 20 "umzug"
xdotool key Return # the file name's field has the keyboard; the suffix is added
close_message
export_file=$home_a/umzug.tavrindesks
[[ -s $export_file ]] && echo "ok: the export file is in A's home" || die "no export file $export_file"
check_eq "the export holds both desks" "Arbeit|Urlaub" \
  "$(sqlite3 "$export_file" "SELECT desktop FROM dbdetails ORDER BY rowid;" 2>/dev/null | paste -sd'|')"
# The message gone, the snapshots window has the keyboard again; then its button is clicked.
wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$backup" ]]' || fail "the snapshots window is not active again"
click "$backup" 484 296 5 # Schließen
wait_gone "Sicherungen" || fail "the snapshots window stayed"
stop_desk || fail "the program on A ended with status $?"

# ---- machine B: a fresh program folder with a desk of its own named like one of A's.
mkdir -p "$home_b/Transport"
cp "$export_file" "$home_b/Transport/"
cp "$home_a/Bilder/urlaub.png" "$work/urlaub.png" # to compare with
rm -rf "$home_a" # nothing of A is left to read
export HOME=$home_b
rm -rf "$work/program"
copy_program
first_start
insert Arbeit clGreen "" ""
start_desk
wait_for 60 'test -n "$(desk_window)"' || die "no desk window"
wait_for 30 '! splash_shown' || fail "the start-up splash did not go"

# ---- Importieren...: the carried file, every desk of it.
backup=$(open_snapshots_window)
click "$backup" 348 296 5 # Importieren...
active_window "Öffnen|Open" >/dev/null
xdotool type --delay 20 "Transport/umzug.tavrindesks"
xdotool key Return
active_window "Importieren" >/dev/null
xdotool key Return # OK: every desk is ticked
close_message
check_eq "the imported desks join B's, the clashing name with (2)" "Arbeit|Arbeit (2)|Urlaub" \
  "$(sql "SELECT desktop FROM dbdetails ORDER BY rowid;" | paste -sd'|')"
check_eq "the shortcut below A's home points below B's home" "$home_b/Dokumente/plan.txt" \
  "$(sql "SELECT path FROM dbdetails WHERE desktop = 'Arbeit (2)';")"
check_eq "a path outside A's home stays" "/usr/bin/true" "$(sql "SELECT path FROM dbdetails WHERE desktop = 'Urlaub';")"
picture=$(sql "SELECT image FROM dbdetails WHERE desktop = 'Urlaub';")
[[ $picture == "$app/data/pictures/"*.png ]] && echo "ok: the picture is saved under data/pictures/" ||
  fail "the picture path is '$picture'"
[[ -f $picture ]] && cmp -s "$picture" "$work/urlaub.png" && echo "ok: the saved picture has the bytes of A's picture" ||
  fail "the saved picture '$picture' differs from A's"
check_eq "no temporary file in data/" "" "$(find "$app/data" -name '.snapshot-*' -o -name '.picture-*')"
# The message gone, the snapshots window has the keyboard again; then its button is clicked.
wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$backup" ]]' || fail "the snapshots window is not active again"
click "$backup" 484 296 5 # Schließen
wait_gone "Sicherungen" || fail "the snapshots window stayed"

# ---- the imported desk with the picture shown: Meine Desktops > Urlaub (third of Arbeit,
# Arbeit (2), Urlaub); the red picture centred at its own size on navy.
main_menu Down Down Right Down Down Return
wait_for 60 'shoot; [[ $(pixel 640 512) == FF0000 ]]' || true
check_eq "the imported picture is shown centred" FF0000 "$(pixel 640 512)"
check_eq "the imported desk's colour (clNavy) beside it" 000080 "$(pixel 60 300)"
check_eq "no picture beyond its centred box" 000080 "$(pixel 515 512)"

stop_desk || fail "the program on B ended with status $?"
finish "all export and import end-to-end checks passed"
