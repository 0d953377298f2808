#!/usr/bin/env bash
# Runs the desk program with special files where it reads its own: a FIFO that no one writes as the
# background picture, as tavrinlan.dat, as tavrindeskdef.DAT and as deskstart.ini. Each time the
# program must come up (the picture's error box, or the desk window with the built-in value), end on
# SIGTERM the ordinary way and write its settings files as regular files again.
set -euo pipefail

program_dir=$1
lsan_supp=${2:-}
# shellcheck source=../e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"

start_display || { echo "Xvfb did not start" >&2; exit 1; }
private_env
copy_program

# First start on an empty folder creates the table.
start_desk
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; echo "no desk window" >&2; exit 1; }
stop_desk || fail "the first start ended with status $?"

# One desk "online" without shortcuts; its picture is set per case.
cols=(desktop color labelcolor bildstretch image)
vals=("'online'" "'clNavy'" "'clYellow'" "'false'" "''")
for n in $(seq 1 48); do
  s=$([[ $n == 1 ]] && echo "" || echo "$n")
  cols+=("visible$s"); vals+=("'false'")
done
sqlite3 "$db" "INSERT INTO dbdetails ($(IFS=,; echo "${cols[*]}")) VALUES ($(IFS=,; echo "${vals[*]}"));"
printf '[Formstart]\nFormVersion=0\ncheckstart_Checked=FALSE\n' >"$app/deskstart.ini"

# end_on_term <case>: SIGTERM must end the program within a short time with status 0.
end_on_term() {
  kill -TERM "$desk_pid"
  local status=0
  wait_for 20 '! kill -0 "$desk_pid" 2>/dev/null' || { fail "$1: SIGTERM did not end the program"; kill -KILL "$desk_pid"; }
  wait "$desk_pid" || status=$?
  desk_pid=
  check_eq "$1: ended cleanly on SIGTERM" 0 "$status"
}
program_windows() { xdotool search --pid "$desk_pid" --onlyvisible 2>/dev/null; }

# ---- the background picture is a FIFO: the usual error box of a picture that cannot be read.
mkfifo "$work/back.bmp"
sqlite3 "$db" "UPDATE dbdetails SET image = '$work/back.bmp' WHERE desktop = 'online';"
start_desk
if wait_for 60 'test -n "$(program_windows)"'; then
  echo "ok: picture FIFO: the program shows a window"
  box=$(program_windows | grep -vx "$(desk_window)" | head -n1 || true)
  if [[ -n $box ]]; then
    check_eq "picture FIFO: the error box is the program's" "Tavrin Desktop" "$(xdotool getwindowname "$box")"
  else
    fail "picture FIFO: no error box besides the desk window"
  fi
else
  fail "picture FIFO: no window within 60 s"
fi
rm -f "$app/tavrindeskdef.DAT" "$app/tavrinlan.dat"
end_on_term "picture FIFO"
check_eq "picture FIFO: settings files written" "211 81" \
  "$(stat -c %s "$app/tavrindeskdef.DAT" "$app/tavrinlan.dat" 2>/dev/null | paste -sd' ')"
test -p "$work/back.bmp" && echo "ok: picture FIFO: left as it is" || fail "picture FIFO: the FIFO was touched"
sqlite3 "$db" "UPDATE dbdetails SET image = '' WHERE desktop = 'online';"

# ---- each settings file is a FIFO: the desk window comes up with the built-in value, and the end
# writes the file anew as a regular file.
for file in tavrinlan.dat tavrindeskdef.DAT deskstart.ini; do
  rm -f "$app/$file"
  mkfifo "$app/$file"
  start_desk
  wait_for 60 'test -n "$(desk_window)"' || fail "$file FIFO: no desk window within 60 s"
  end_on_term "$file FIFO"
  if [[ -f $app/$file && ! -p $app/$file ]]; then echo "ok: $file FIFO: written as a regular file"; else fail "$file FIFO: not written as a regular file"; fi
done
# Read only regular files here: reading a FIFO that was left would wait for ever.
regular() { [[ -f $1 && ! -p $1 ]]; }
check_eq "tavrinlan.dat: the built-in language" 81 "$(stat -c %s "$app/tavrinlan.dat")"
regular "$app/tavrinlan.dat" && grep -q GE "$app/tavrinlan.dat" || fail "tavrinlan.dat: not GE"
check_eq "tavrindeskdef.DAT: the built-in default desk" 211 "$(stat -c %s "$app/tavrindeskdef.DAT")"
regular "$app/tavrindeskdef.DAT" && grep -q online "$app/tavrindeskdef.DAT" || fail "tavrindeskdef.DAT: not online"
regular "$app/deskstart.ini" && grep -qx 'checkstart_Checked=TRUE' "$app/deskstart.ini" ||
  fail "deskstart.ini: not the built-in TRUE"

finish "all special-file checks passed"
