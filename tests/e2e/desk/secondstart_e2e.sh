#!/usr/bin/env bash
# A first start on an empty table, a second start and a notification area that comes late, from the
# outside on a private Xvfb display with a window manager (openbox), with real input (xdotool) at
# the windows' layout coordinates:
# - a name of blanks in the new-desk window gives the message alone: its OK closes it, no error box
#   lies under it (nothing tries to draw a desk that is not there);
# - a second start with the settings and new-desk windows open leaves them above the desk window
#   (the window manager's stacking order, _NET_CLIENT_LIST_STACKING);
# - a tray host (trayer) started after the program gets the tray icon, and a click on the icon
#   hides the desk window.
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

stacked_above() { # <upper> <lower>
  local w i=0 upper=-1 lower=-1
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/,//g'); do
    ((w == $1)) && upper=$i
    ((w == $2)) && lower=$i
    i=$((i + 1))
  done
  ((lower >= 0 && upper > lower))
}

# ---- first start on an empty table, no notification area yet
start_desk
formstart=$(wait_window "Tavrin Desktop - Einstellungen")
neudesk=$(wait_window "Neuer Desktop")
wait_gone "Tavrin Desktop" || die "the start-up splash did not go"
wait_for 20 '[[ $(xdotool getactivewindow 2>/dev/null) == "$neudesk" ]]' || fail "the new-desk window is not in front"

# ---- a name of blanks: the message, and no error box under it
click "$neudesk" 230 74 4
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 "   "
click "$neudesk" 84 132 4
box=$(wait_window "Tavrin Desktop")
click "$box" 148 91 3
wait_gone "Tavrin Desktop" && echo "ok: the message's OK closes it and no error box is left" ||
  fail "a window titled Tavrin Desktop stays after the message's OK (an error box under it)"
check_eq "no desk was made" 0 "$(sqlite3 "$db" 'SELECT count(*) FROM dbdetails;')"

# ---- a second start with the settings and new-desk windows open
desk=$(desk_window)
[[ -n $desk ]] || die "no desk window"
"$app/tavrindesktop" >"$work/second.log" 2>&1 || fail "the second start failed"
# The running copy answers on its socket; its windows settle in the window manager's stacking.
wait_for 5 '[[ $(xdotool getactivewindow 2>/dev/null) == "$neudesk" || $(xdotool getactivewindow 2>/dev/null) == "$formstart" ]]' ||
  fail "no window of the program is active after the second start"
stacked_above "$formstart" "$desk" && echo "ok: the settings window stays above the desk window" ||
  fail "the second start raised the desk window over the settings window"
stacked_above "$neudesk" "$desk" && echo "ok: the new-desk window stays above the desk window" ||
  fail "the second start raised the desk window over the new-desk window"

# ---- a notification area that starts after the program
grep -q "no notification area" "$work/desk.log" || fail "the program did not say that there is no notification area"
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --expand false \
  --transparent false >/dev/null 2>&1 &
pids+=($!)
wait_for 20 'xdotool search --onlyvisible --name "^panel$" >/dev/null 2>&1' || die "trayer did not start"
tray_icon() { # the program's small window docked in the panel
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$desk_pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    ((WIDTH <= 32 && HEIGHT <= 32 && WIDTH > 1)) && { echo "$w"; return 0; }
  done
  return 1
}
wait_for 30 'tray_icon >/dev/null' && echo "ok: the tray icon docks in the late notification area" ||
  die "the tray icon never showed in the notification area started after the program"
icon=$(tray_icon)
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
wait_for 20 '[[ -z $(desk_windows --onlyvisible) ]]' && echo "ok: a click on the tray icon hides the desk window" ||
  fail "the desk window stayed after a click on the tray icon"

stop_desk || fail "the program did not end cleanly"
finish "secondstart e2e passed"
