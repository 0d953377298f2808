#!/usr/bin/env bash
# The desk program with the keyboard alone and as a screen reader reads it, on a private Xvfb
# display with a window manager, a session bus and the accessibility bus: on the first start a
# new desk is typed and confirmed with Return, and the message closed with Return; on the next
# start, in English, a shortcut is launched with Tab and Return, "Add desktop" opens the new-desk
# window with Return, and the accessibility tree holds each shortcut by its caption and names every
# shown push button, none of them in German.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
source_dir=$3
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"
die() { echo "$*" >&2; [[ -f $work/desk.log ]] && cat "$work/desk.log" >&2; exit 1; }

start_display || die "Xvfb did not start"
private_env
# A session bus of our own; Qt finds the accessibility bus through it (started on demand).
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
start_wm 20 || die "openbox did not start"
copy_program

wait_active() { # <window>: true once it is the active window
  local target=$1
  wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$target" ]]'
}

# ---- first start on an empty table: the new-desk window is in front, its name field focused.
start_desk
neudesk=$(wait_window "Neuer Desktop")
wait_for 20 '! splash_shown' || die "the start-up splash did not go"
wait_active "$neudesk" || die "the new-desk window is not active"
xdotool type --delay 40 "Arbeit"
xdotool key Return
message=$(wait_window "Tavrin Desktop")
wait_active "$message" || fail "the message window is not active"
xdotool key Return
wait_for 20 '[[ -z $(window_named "Tavrin Desktop") ]]' && echo "ok: Return closed the message" ||
  fail "Return did not close the message"
check_eq "the desk typed and confirmed with Return is in the table" "Arbeit" "$(sql "SELECT desktop FROM dbdetails;")"
stop_desk || fail "the program did not end cleanly"

# ---- the next start in English, with two shortcuts on the desk.
python3 - "$app/tavrinlan.dat" <<'PY'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
assert data.count(b"GE") == 1, data
open(path, "wb").write(data.replace(b"GE", b"EN"))
PY
for n in 1 2; do
  printf '#!/bin/sh\necho %s > "%s/launched.new" && mv "%s/launched.new" "%s/launched"\n' "$n" "$work" "$work" "$work" >"$work/start$n.sh"
  chmod +x "$work/start$n.sh"
done
sql "UPDATE dbdetails SET visible='true', path='$work/start1.sh', labelcapt='Eins', left=100, top=100,
     visible2='true', path2='$work/start2.sh', labelcapt2='Zwei', left2=200, top2=100 WHERE desktop='Arbeit';"
start_desk
desk=
wait_for 60 'desk=$(desk_window); [[ -n $desk ]]' || die "no desk window"
formstart=$(wait_window "Tavrin Desktop - Settings")
wait_for 20 '! splash_shown' || die "the start-up splash did not go"

# Tab reaches the first shortcut, Tab the second, Return launches it.
xdotool windowactivate --sync "$desk" 2>/dev/null || true
wait_active "$desk" || die "the desk window is not active"
xdotool key Tab Tab Return
wait_for 30 'test -f "$work/launched"' && check_eq "Tab, Tab, Return launched the second shortcut" 2 "$(cat "$work/launched")" ||
  fail "Tab, Tab, Return launched nothing"

# The settings window starts on its default button "Close"; Tab goes on to "Start with this
# window" and round to "Add desktop", the first of the layout, which Return presses.
xdotool windowactivate --sync "$formstart" 2>/dev/null || true
wait_active "$formstart" || die "the settings window is not active"
xdotool key Tab Tab Return
wait_window "New desktop" >/dev/null && echo "ok: Return on \"Add desktop\" opened the new-desk window"

# pyatspi comes with Debian's own Python.
/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/a11y_tree.py" tavrindesktop "$source_dir/resources/German.ini" \
  "$source_dir/resources/English.ini" Eins Zwei "Help" "Apply" --keys "Apply" || fail "the accessibility tree"

stop_desk || fail "the program did not end cleanly"
finish "all keyboard and accessibility checks passed"
