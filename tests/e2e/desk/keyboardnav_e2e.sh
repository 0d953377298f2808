#!/usr/bin/env bash
# The desk program with the keyboard alone, second round, on a private Xvfb display with a window
# manager, a session bus and the accessibility bus, in English: the arrows move to the nearest
# shortcut on the screen, Home and End to the first and last, typed letters to a caption; Escape
# leaves the shortcut and Menu then opens the main menu; after Escape in the settings, new-desk,
# alarm, calculator and file-wizard windows the desk window is active again with the focus on its
# shortcut; the calendar hands the focus on with Tab and closes with Escape; exactly one object
# reports the focus; the controls of the settings and background windows are named in English; the
# desk window is named "Tavrin Desktop" and described by the desk shown.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
source_dir=$3
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"
die() { echo "$*" >&2; [[ -f $work/desk.log ]] && cat "$work/desk.log" >&2; exit 1; }

start_display || die "Xvfb did not start"
private_env
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
start_wm 20 || die "openbox did not start"
copy_program

# pyatspi comes with Debian's own Python.
a11y() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/a11y_keys.py" tavrindesktop "$@"; }
wait_active() { # <window>: true once the window manager has it active
  local target=$1
  wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$target" ]]'
}
# The menus are popups, which AT-SPI does not list: their items are chosen by the accelerator
# letters the program gives them (first letters of words, unique in each menu, in menu order):
# main menu: Tavrin Desktop 2.5 t, My desktops m, Desktop d, New shortcut n, Windows Desktop w,
# Settings s, Tools o, Help h, Exit e; Desktop: New n; Tools: Alarm a, Calendar c, Calculator l;
# New shortcut: to a file t.
menu() { # <letter>...: presses the letters in the open menu and its submenus
  local letter
  for letter in "$@"; do xdotool key "$letter"; done
}

# ---- first start on an empty table: a desk typed and confirmed.
start_desk
neudesk=$(wait_window "Neuer Desktop")
wait_for 20 '! splash_shown' || die "the start-up splash did not go"
wait_active "$neudesk" || die "the new-desk window is not active"
xdotool type --delay 40 "Arbeit"
xdotool key Return
message=$(wait_window "Tavrin Desktop")
wait_active "$message" || die "the message window is not active"
xdotool key Return
wait_for 20 '[[ -z $(window_named "Tavrin Desktop") ]]' || die "Return did not close the message"
stop_desk || die "the program did not end cleanly"

# ---- the desk of known layout, a second desk, and English:
#   Alpha (100,100)   Beta (200,100)   Gamma (300,100)
#   Delta (100,220)                    Epsilon (300,230)
#                     Zeta (200,340)
python3 - "$app/tavrinlan.dat" <<'PY'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
assert data.count(b"GE") == 1, data
open(path, "wb").write(data.replace(b"GE", b"EN"))
PY
set_slot() { # slot caption left top
  local column=${1/#1/}
  sql "UPDATE dbdetails SET visible$column='true', path$column='/bin/true', labelcapt$column='$2',
       left$column=$3, top$column=$4 WHERE desktop='Arbeit';"
}
set_slot 1 Alpha 100 100
set_slot 2 Beta 200 100
set_slot 3 Gamma 300 100
set_slot 4 Delta 100 220
set_slot 5 Epsilon 300 230
set_slot 6 Zeta 200 340
sql "CREATE TEMP TABLE copy AS SELECT * FROM dbdetails WHERE desktop='Arbeit';
     UPDATE copy SET desktop='Spiele';
     INSERT INTO dbdetails SELECT * FROM copy;"

start_desk
desk=
wait_for 60 'desk=$(desk_window); [[ -n $desk ]]' || die "no desk window"
formstart=$(wait_window "Tavrin Desktop - Settings")
wait_for 20 '! splash_shown' || die "the start-up splash did not go"
wait_active "$formstart" || die "the settings window is not active"

# ---- the settings window and the background window: every control named in English.
a11y names "Tavrin Desktop - Settings" "$source_dir/resources/German.ini" "$source_dir/resources/English.ini" ||
  fail "the settings window's names"
a11y_focus_count=$(a11y focused | wc -l)
check_eq "one object reports the focus with the settings window active" 1 "$a11y_focus_count"

# ---- Escape closes the settings window; the desk window is active again.
xdotool key Escape
wait_active "$desk" && echo "ok: Escape in the settings window activated the desk window" ||
  fail "the desk window is not active after Escape in the settings window"
# The start shows the default desk; both desks hold the same shortcuts.
shown_desk=$(a11y desk)
case $shown_desk in
  "Tavrin Desktop|Arbeit") other=Spiele ;;
  "Tavrin Desktop|Spiele") other=Arbeit ;;
  *) other=; fail "the desk window's name and description: $shown_desk" ;;
esac
[[ -n $other ]] && echo "ok: the desk window is named and described by its desk: $shown_desk"

# ---- arrows, Home and End on the known layout, and type-ahead (a table of key and expected
# shortcut, each from the one before).
while read -r key expected; do
  xdotool key "$key"
  a11y wait-focus "$expected" >/dev/null && echo "ok: $key goes to $expected" || fail "$key did not go to $expected"
done <<'TABLE'
Home Alpha
Right Beta
Down Zeta
Up Beta
Right Gamma
Right Gamma
Down Epsilon
Left Delta
Up Alpha
End Zeta
TABLE
xdotool type --delay 60 "ep"
a11y wait-focus Epsilon >/dev/null && echo "ok: typing \"ep\" found Epsilon" || fail "typing \"ep\" did not find Epsilon"

# ---- Escape leaves the shortcut; Menu then opens the main menu.
xdotool key Escape
a11y wait-focus "Tavrin Desktop" >/dev/null && echo "ok: Escape left the shortcut" || fail "Escape did not leave the shortcut"
xdotool key Menu
# The main menu shows as a window of the program beside the desk window.
wait_for 20 '[[ $(shown_count) -ge 2 ]]' && echo "ok: Menu with no shortcut focused opened a menu" ||
  fail "Menu did not open a menu"
menu s
formstart=$(wait_window "Tavrin Desktop - Settings") && echo "ok: the menu was the main menu (its Settings item)"
xdotool key Escape
wait_active "$desk" || fail "the desk window is not active after the settings window"

# ---- after Escape in each window, the desk window is active with the focus on its shortcut.
back_to_desk() { # <what> <window title> <menu item>...
  local what=$1 title=$2 window=
  shift 2
  xdotool key Home
  a11y wait-focus Alpha >/dev/null || { fail "Home did not focus Alpha before $what"; return; }
  xdotool key ctrl+Menu
  menu "$@"
  window=$(wait_window "$title")
  wait_active "$window" || { fail "$what is not active"; return; }
  xdotool key Escape
  wait_active "$desk" && echo "ok: Escape in $what activated the desk window" ||
    { fail "the desk window is not active after Escape in $what"; return; }
  a11y wait-focus Alpha >/dev/null && echo "ok: the focus is back on Alpha after $what" ||
    fail "the focus is not back on Alpha after $what"
}
back_to_desk "the settings window" "Tavrin Desktop - Settings" s
back_to_desk "the new-desk window" "New desktop" d n
back_to_desk "the alarm window" "Tavrin Desktop - Alarm" o a
back_to_desk "the calculator" "Tavrin Desktop" o l
back_to_desk "the file wizard" "Create shortcuts" n t

# ---- the calendar: Tab goes on to the shortcuts, Escape closes it and leaves the focus on the desk.
xdotool key Escape ctrl+Menu
menu o c
a11y wait-focused-role "table cell" || fail "the calendar did not take the focus"
xdotool key Tab
a11y wait-focus Alpha >/dev/null && echo "ok: Tab left the calendar for the first shortcut" || fail "Tab did not leave the calendar"
xdotool key ctrl+Menu
menu o c
a11y wait-focused-role "table cell" || fail "the calendar did not take the focus again"
xdotool key Escape
a11y wait-focus "Tavrin Desktop" >/dev/null && echo "ok: Escape closed the calendar and left the focus on the desk" ||
  fail "Escape in the calendar did not give the focus to the desk"

# ---- one focus: the calendar focused in the desk window while the settings window is active.
xdotool key ctrl+Menu
menu o c
a11y wait-focused-role "table cell" || fail "the calendar did not take the focus"
xdotool key Tab
a11y wait-focus Alpha >/dev/null || fail "Tab did not leave the calendar"
xdotool key ctrl+Menu
menu s
formstart=$(wait_window "Tavrin Desktop - Settings")
wait_active "$formstart" || fail "the settings window is not active"
focused=$(a11y focused)
check_eq "exactly one object reports the focus (the calendar shows in the inactive desk window)" 1 \
  "$(printf '%s\n' "$focused" | grep -c .)"
printf '%s\n' "$focused" | grep -q "^push button" || fail "the focused object is no button of the settings window: $focused"

# The background window from the settings window, by its accelerator.
key=$(a11y binding "Background")
[[ -n $key ]] || fail "the Background button has no accelerator"
xdotool key "$key"
wait_window "Background" >/dev/null
a11y names "Background" "$source_dir/resources/German.ini" "$source_dir/resources/English.ini" ||
  fail "the background window's names"
xdotool key Escape
wait_active "$formstart" && echo "ok: Escape in the background window activated the settings window" ||
  fail "the settings window is not active after Escape in the background window"

# ---- a desk switch renews the desk window's description.
xdotool key Escape
wait_active "$desk" || fail "the desk window is not active"
xdotool key Escape ctrl+Menu
# "My desktops" opens with its first desk (Arbeit) active; Spiele is the next.
menu m
if [[ $other == Spiele ]]; then xdotool key Down Return; else xdotool key Return; fi
wait_for 20 '[[ $(a11y desk) == "Tavrin Desktop|$other" ]]' && echo "ok: the description follows the desk switch to $other" ||
  fail "the desk window's description after the switch to $other: $(a11y desk)"

stop_desk || fail "the program did not end cleanly"
finish "all keyboard and accessibility checks of the second round passed"
