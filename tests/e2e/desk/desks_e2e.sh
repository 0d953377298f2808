#!/usr/bin/env bash
# The desk-management path a newcomer takes, from the outside, on a private Xvfb display with a
# window manager (openbox) and a notification area (trayer): the first start on an empty table
# shows the settings window with the new-desk window on top; two desks are created (the second
# one's background window closing puts the settings window back on top), the help shows in the
# program's own window where the URL handler fails, one desk is renamed from the tray icon's menu
# while the settings window is active (the message stays above the settings window), one is
# deleted, a background colour set and the language switched to English; "Windows Desktop" hides
# the desk window and a click on the tray icon brings it back; "Beenden" writes the settings files,
# and the next start comes up in English. Only real input (xdotool) at the windows' layout
# coordinates; the table and the settings files are read back with sqlite3; the window manager's
# stacking order is read from _NET_CLIENT_LIST_STACKING.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"
die() { echo "$*" >&2; [[ -n ${KEEP_WORK:-} ]] && import -window root "$work/failure.png" 2>/dev/null; [[ -f $work/desk.log ]] && cat "$work/desk.log" >&2; exit 1; }

start_display || die "Xvfb did not start"
private_env

start_wm 20 || die "openbox did not start"
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --expand false \
  --transparent false >/dev/null 2>&1 &
pids+=($!)
wait_for 20 'xdotool search --classname trayer >/dev/null 2>&1' || die "trayer did not start"

copy_program
# The desktop's URL handler fails, as where no browser is installed; it notes that it was asked.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$1" >>"%s/xdg-open.log"\nexit 3\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

# type_into <window> <x> <y> <border> <text>: replaces the text of an edit field.
type_into() {
  click "$1" "$2" "$3" "$4"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 40 "$5"
}
# stacked_above <upper> <lower>: the window manager stacks upper above lower (its stacking list
# runs from bottom to top; xprop gives the ids in hexadecimal, xdotool in decimal).
stacked_above() {
  local w i=0 upper=-1 lower=-1
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/,//g'); do
    ((w == $1)) && upper=$i
    ((w == $2)) && lower=$i
    i=$((i + 1))
  done
  ((lower >= 0 && upper > lower))
}
# tray_menu <keys...>: opens the main menu with a right-click on the tray icon, the one icon in
# trayer's panel, which asks for no more width than it needs; then keys.
tray_menu() {
  local tray shown
  tray=$(xdotool search --onlyvisible --name '^panel$' | head -n1)
  [[ -n $tray ]] || die "no tray panel"
  shown=$(xdotool search --all --onlyvisible --pid "$desk_pid" --class tavrindesktop 2>/dev/null | wc -l)
  eval "$(xdotool getwindowgeometry --shell "$tray")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  wait_for 20 '(($(xdotool search --all --onlyvisible --pid "$desk_pid" --class tavrindesktop 2>/dev/null | wc -l) > shown))' ||
    fail "the tray icon's menu did not open"
  xdotool key --delay 80 "$@"
}

# ---- first start on an empty table: the settings window, the new-desk window on top of it.
start_desk
formstart=$(wait_window "Tavrin Desktop - Einstellungen")
neudesk=$(wait_window "Neuer Desktop")
echo "ok: the settings window and the new-desk window show on an empty table"
# The start-up splash (titled like the message window) goes after about a second.
wait_gone "Tavrin Desktop" || die "the start-up splash did not go"
wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$neudesk" ]]' &&
  echo "ok: the new-desk window is in front" || fail "the new-desk window is not in front"

# ---- a desk typed and confirmed
type_into "$neudesk" 230 74 4 "Arbeit"
click "$neudesk" 84 132 4
close_message
check_eq "the first desk is in the table" "Arbeit|clteal|clwhite|false" \
  "$(sql "SELECT desktop, color, labelcolor, bildstretch FROM dbdetails;" | paste -sd'|')"

# ---- a second desk, then "Desktop einrichten": the background window for it; when that closes,
# the settings window is on top of the desk window again.
type_into "$neudesk" 230 74 4 "Zweit"
click "$neudesk" 84 132 4
close_message
check_eq "the second desk joins the table" "Arbeit|Zweit" "$(sql "SELECT desktop FROM dbdetails ORDER BY rowid;" | paste -sd'|')"
click "$neudesk" 236 132 4
back=$(wait_window "Hintergrund")
wait_gone "Neuer Desktop" || fail "Desktop einrichten did not close the new-desk window"
click "$back" 320 292 3 # Schließen
wait_gone "Hintergrund" || fail "the background window stayed"
formstart=$(wait_window "Tavrin Desktop - Einstellungen")
desk=$(desk_window)
wait_for 20 'stacked_above "$formstart" "$desk"' &&
  echo "ok: the settings window is above the desk window after the background window" ||
  fail "the settings window is behind the desk window after the background window"
wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$formstart" ]]' &&
  echo "ok: the settings window is active again" || fail "the settings window is not active"
check_eq "no blank record left behind" 2 "$(sql "SELECT count(*) FROM dbdetails;")"

# ---- help where the URL handler fails: the program's own help window shows the page.
click "$formstart" 404 95 5 # Hilfe
helpwin=$(wait_window "Tavrin Desktop - Hilfe")
grep -q '/help/de/100.html$' "$work/xdg-open.log" && echo "ok: the URL handler was asked first" ||
  fail "the URL handler was not asked for the help page"
echo "ok: the help window shows where the URL handler fails"
xdotool windowactivate --sync "$helpwin" key --clearmodifiers alt+F4
wait_gone "Tavrin Desktop - Hilfe" || fail "the help window stayed"

# ---- rename the current desk (Zweit) through the tray icon's menu while the settings window is
# the active window: Desktop > Umbenennen
formstart=$(wait_window "Tavrin Desktop - Einstellungen")
click "$formstart" 280 140 5 # an empty place of it
wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$formstart" ]]' || fail "the settings window is not active"
tray_menu Down Down Down Right Down Return
umb=$(wait_window "Desktop umbenennen")
type_into "$umb" 180 74 4 "Haupt"
click "$umb" 92 140 4
# The confirmation is stacked above the settings window that is still open.
box=$(wait_window "Tavrin Desktop")
formstart=$(wait_window "Tavrin Desktop - Einstellungen")
wait_for 20 'stacked_above "$box" "$formstart"' && echo "ok: the rename message is above the settings window" ||
  fail "the rename message is below the settings window"
# A click on the settings window (an empty place beside the message) activates it; the message
# stays above it.
click "$formstart" 20 100 5
wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$formstart" ]]' || fail "the settings window is not active"
stacked_above "$box" "$formstart" && echo "ok: the message stays above the activated settings window" ||
  fail "the activated settings window covers the message"
close_message
check_eq "the desk was renamed" "Arbeit|Haupt" "$(sql "SELECT desktop FROM dbdetails ORDER BY rowid;" | paste -sd'|')"

# ---- delete the current desk (Haupt): Desktop > Löschen, "Ja"
main_menu Down Down Down Right Down Down Return
del=$(wait_window "Desktop löschen")
click "$del" 92 116 5
close_message
check_eq "the desk was deleted" "Arbeit" "$(sql "SELECT desktop FROM dbdetails;")"

# ---- a background colour: settings window > Hintergrund > Farben > Hintergrundfarbe
main_menu Down Down Down Down Down Down Return # Einstellungen
formstart=$(wait_window "Tavrin Desktop - Einstellungen")
click "$formstart" 404 52 5
back=$(wait_window "Hintergrund")
click "$back" 75 10 3 # the tab "Farben"
click "$back" 116 116 3 # Hintergrundfarbe, 24 pixels below the tab bar
# The colour dialog speaks the interface language (German here): Qt's own translation.
picker=
wait_for 30 'picker=$(xdotool search --all --onlyvisible --pid "$desk_pid" --name "Select Color|Farbauswahl" | head -n1); [[ -n $picker ]]' ||
  die "no colour dialog"
# Alt+H is the HTML field's key; in German "&Helligkeit" has it too, and Qt gives an ambiguous key
# to each of its fields in turn (brightness first), so the second press reaches the HTML field.
xdotool key --clearmodifiers alt+h alt+h
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 "#ff8000"
xdotool key Return
wait_for 20 '[[ -z $(xdotool search --all --onlyvisible --pid "$desk_pid" --name "Select Color|Farbauswahl") ]]' || fail "the colour dialog stayed"
click "$back" 104 292 3 # Übernehmen of page Farben
wait_for 20 '[[ $(sql "SELECT color FROM dbdetails;") == "\$000080FF" ]]' || true
check_eq "the background colour is stored as dollar hex" '$000080FF' "$(sql "SELECT color FROM dbdetails;")"
click "$back" 320 292 3 # Schließen
wait_gone "Hintergrund" || fail "the background window stayed"

# ---- the language: Sprache > English > Übernehmen relabels the settings window
formstart=$(wait_window "Tavrin Desktop - Einstellungen")
click "$formstart" 404 236 5
lang=$(wait_window "Sprache")
type_into "$lang" 130 66 2 "English"
click "$lang" 140 116 2
wait_gone "Sprache" || fail "the language window stayed"
wait_for 20 '[[ -n $(window_named "Tavrin Desktop - Settings") ]]' &&
  echo "ok: the settings window is relabelled in English" || fail "the settings window is not in English"
grep -q EN "$app/tavrinlan.dat" && echo "ok: tavrinlan.dat holds EN" || fail "tavrinlan.dat does not hold EN"

# ---- "Windows Desktop" hides the desk window and the settings window; the tray icon brings it back.
main_menu Down Down Down Down Down Return
wait_for 20 '[[ -z $(desk_windows --onlyvisible --pid "$desk_pid") ]]' && echo "ok: Windows Desktop hid the desk window" ||
  fail "the desk window is still shown"
[[ -z $(window_named "Tavrin Desktop - Settings") ]] && echo "ok: the settings window went too" ||
  fail "the settings window is still shown"
kill -0 "$desk_pid" && echo "ok: the program keeps running" || fail "the program ended"
# The tray icon is the one icon in trayer's panel, which asks for no more width than it needs.
tray=$(xdotool search --onlyvisible --name '^panel$' | head -n1)
[[ -n $tray ]] || die "no tray panel"
eval "$(xdotool getwindowgeometry --shell "$tray")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
wait_for 20 '[[ -n $(desk_windows --onlyvisible --pid "$desk_pid") ]]' && echo "ok: a click on the tray icon brought the desk window back" ||
  fail "the tray icon did not bring the desk window back"

# ---- "Beenden" writes the settings files and ends the program.
rm -f "$app/tavrindeskdef.DAT" "$app/tavrinlan.dat"
main_menu Up Return
status=0
wait_for 30 '! kill -0 "$desk_pid" 2>/dev/null' || fail "Beenden did not end the program"
wait "$desk_pid" || status=$?
desk_pid=
check_eq "the program ended cleanly" 0 "$status"
grep -q online "$app/tavrindeskdef.DAT" 2>/dev/null && echo "ok: tavrindeskdef.DAT written with the default desk" || fail "tavrindeskdef.DAT not written"
grep -q EN "$app/tavrinlan.dat" 2>/dev/null && echo "ok: tavrinlan.dat written" || fail "tavrinlan.dat not written"

# ---- the next start comes up in English.
start_desk
wait_window "Tavrin Desktop - Settings" >/dev/null && echo "ok: English after a restart"
kill -TERM "$desk_pid"
wait "$desk_pid" || true
desk_pid=

finish "all end-to-end checks passed"
