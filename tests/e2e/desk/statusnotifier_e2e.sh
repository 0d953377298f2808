#!/usr/bin/env bash
# The tray icon where a desktop's panel speaks the StatusNotifier protocol: on a private Xvfb
# display with a window manager and a session bus on which a StatusNotifier watcher with a host
# runs, the desk program registers its icon there (not as an XEmbed tray window), the item shows
# the program's picture and offers the tray menu, and activating it (a left click on the panel
# icon) hides the desk window and shows it again.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"
give_up() { echo "$*" >&2; [[ -f $work/desk.log ]] && cat "$work/desk.log" >&2; exit 1; }
sni() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/sni.py" "$@"; }

start_display || give_up "Xvfb did not start"
private_env
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
sni watch "$work/items" 2>"$work/watcher.log" &
pids+=($!)
wait_for 20 'test -s "$work/items.ready"' || give_up "the StatusNotifier watcher did not start: $(cat "$work/watcher.log")"
start_wm 20 || give_up "openbox did not start"
copy_program

# The first start makes the table; then one desk without shortcuts, and no settings window at
# start.
start_desk
wait_for 60 'test -n "$(desk_window)"' || give_up "no desk window"
stop_desk || fail "the first start ended with status $?"
free_slots=""
for n in $(seq 2 48); do free_slots+=", visible$n = 'false'"; done
sqlite3 "$db" "INSERT INTO dbdetails (desktop, color, image, labelcolor, bildstretch, visible) VALUES ('online', 'clTeal', '', 'clWhite', 'false', 'false');"
sqlite3 "$db" "UPDATE dbdetails SET desktop = desktop $free_slots WHERE desktop = 'online';"
printf '[Formstart]\ncheckstart_Checked=FALSE\n' >"$app/deskstart.ini"
rm -f "$work/items"

start_desk
wait_for 60 'test -n "$(desk_window --onlyvisible)"' || give_up "no desk window"
wait_for 30 'test -s "$work/items"' && echo "ok: the tray icon registered with the StatusNotifier watcher" ||
  give_up "no StatusNotifier item registered"
read -r service path <"$work/items"
properties=$(sni show "$service" "$path") || give_up "the item's properties cannot be read"
echo "$properties"
check_eq "the item is active" "Status=Active" "$(grep '^Status=' <<<"$properties")"
grep -q '^Menu=yes$' <<<"$properties" && echo "ok: the item offers the tray menu" || fail "the item offers no menu"
grep -Eq '^Icon=[1-9][0-9]*x[1-9][0-9]*$' <<<"$properties" && echo "ok: the item shows a picture" ||
  fail "the item shows no picture"

desk=$(desk_window)
mapped() { xwininfo -id "$desk" 2>/dev/null | grep -q 'Map State: IsViewable'; }
mapped || fail "the desk window is not shown before the item is activated"
sni activate "$service" "$path" || fail "the item cannot be activated"
wait_for 20 '! mapped' && echo "ok: activating the item hid the desk window" ||
  fail "activating the item did not hide the desk window"
sni activate "$service" "$path" || fail "the item cannot be activated"
wait_for 20 'mapped' && echo "ok: activating it again showed the desk window" ||
  fail "activating the item again did not show the desk window"

stop_desk || fail "the program did not end cleanly"
finish "the tray icon works through the StatusNotifier protocol"
