#!/usr/bin/env bash
# Installs the program folder for a user of its own (a scratch HOME, XDG_DATA_HOME and
# XDG_CONFIG_HOME) and checks it from the outside: the installed tree, the menu and autostart
# entries (desktop-file-validate), the metainfo (appstreamcli), the icons; the program started
# through the menu entry and through the link, on a private Xvfb display; a reinstall over desks and
# settings, also while the program runs; the update assistant started from the installed folder, as
# the desk program starts it, applying a package from a loopback server and starting the installed
# desk program again; uninstall keeping the desks, --purge leaving nothing; and cmake --install
# (with DESTDIR) giving the same tree as the script.
set -euo pipefail

top=$1
program_dir=$2
build_dir=$3
work=$(mktemp -d)
display_pid=
server_pid=
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}" $server_pid $display_pid; do kill "$pid" 2>/dev/null || true; done
  [[ -n ${KEEP_WORK:-} ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
check() { # what command...
  local what=$1; shift
  if "$@"; then ok "$what"; else fail "$what"; fi
}
check_eq() { # what expected actual
  if [[ $2 == "$3" ]]; then ok "$1"; else fail "$1: expected '$2', got '$3'"; fi
}
# wait_for <seconds> <shell condition>: polls until the condition (evaluated each time) holds.
wait_for() {
  local limit=$(($1 * 10)); shift
  for ((i = 0; i < limit; i++)); do eval "$1" && return 0; sleep 0.1; done
  return 1
}

# The user: everything the installation touches lies in the scratch folder. The data folder holds a
# blank, which the entries must quote.
export HOME=$work/home XDG_DATA_HOME="$work/data home" XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/run XDG_CACHE_HOME=$work/cache
mkdir -m 700 -p "$HOME" "$XDG_RUNTIME_DIR"
# A session bus of the user's own, as a desktop session has one: without it D-Bus would start one
# on demand for the X display and note that in the home folder.
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
unset DESTDIR
export ASAN_OPTIONS=detect_leaks=0
installed=$XDG_DATA_HOME/tavrindesktop
launcher=$HOME/.local/bin/tavrindesktop
entry=$XDG_DATA_HOME/applications/tavrindesktop.desktop
autostart=$XDG_CONFIG_HOME/autostart/tavrindesktop.desktop
metainfo=$XDG_DATA_HOME/metainfo/de.tavrin_desktop.tavrindesktop.metainfo.xml
icons=$XDG_DATA_HOME/icons/hicolor
settings=(tavrindeskdef.DAT tavrinlan.dat deskstart.ini updateserver.ini)

# A program folder of our own, which later also holds desks and settings of its own, as a build's
# program folder does once the program has run there.
cp -r "$program_dir" "$work/program"
program_dir=$work/program
install() { bash "$top/scripts/install.sh" --program-dir "$program_dir" "$@"; }
uninstall() { bash "$top/scripts/uninstall.sh" "$@"; }
# Every file and link below the given folders, one path a line.
left_over() { find "$@" \( -type f -o -type l \) 2>/dev/null | sort; }

# ---- a file of the user's own where the link belongs: nothing is installed.
mkdir -p "$(dirname "$launcher")"
echo "mine" >"$launcher"
status=0
install >"$work/refused.out" 2>&1 || status=$?
check_eq "install refuses to replace a file that is not a link" 1 "$status"
check_eq "the user's file stays" mine "$(cat "$launcher")"
check "nothing installed after the refusal" test ! -e "$installed"
rm "$launcher"

# ---- install with autostart
install --autostart >"$work/install.out" 2>&1 || { cat "$work/install.out" >&2; echo "install failed" >&2; exit 1; }
check "every file of the program folder installed unchanged" diff -r "$program_dir" "$installed"
check "the programs stay executable" test -x "$installed/tavrindesktop" -a -x "$installed/update"
check "the program folder is writable by its user" test -w "$installed" -a -w "$installed/tavrindesktop"
check_eq "the installed version file" "2.5" "$(head -n1 "$installed/versdesk.dat" | tr -d '\r')"
check_eq "the link leads to the installed desk program" "$installed/tavrindesktop" "$(readlink -f "$launcher")"
for file in "$entry" "$autostart"; do
  check "$(basename "$(dirname "$file")") entry is valid" desktop-file-validate "$file"
done
check_eq "the autostart entry is the menu entry" "$(cat "$entry")" "$(cat "$autostart" 2>/dev/null)"
check "the metainfo is valid" appstreamcli validate --no-net "$metainfo"
for key in 'Name' 'GenericName' 'Comment'; do
  check "the entry's $key is there in Spanish" grep -q "^$key\[es\]=." "$entry"
  check "the entry's $key is there in German" grep -q "^$key\[de\]=." "$entry"
done
check "the metainfo's summary is there in Spanish" grep -q '<summary xml:lang="es">.' "$metainfo"
check "the metainfo's name is there in Spanish" grep -q '<name xml:lang="es">.' "$metainfo"
check_eq "the entry names the theme icon" "Icon=tavrindesktop" "$(grep '^Icon=' "$entry")"
# The action "Show the desk" starts the program again, which hands over to a running copy that
# shows its desk window.
check_eq "the entry offers the action to show the desk" "Actions=show-desk;" "$(grep '^Actions=' "$entry")"
check_eq "the action is named" "Name=Show the desk" \
  "$(sed -n '/^\[Desktop Action show-desk\]$/,$p' "$entry" | grep '^Name=')"
check_eq "the action starts the installed program" "$(grep -m1 '^Exec=' "$entry")" \
  "$(sed -n '/^\[Desktop Action show-desk\]$/,$p' "$entry" | grep '^Exec=')"
for size in 16 22 24 32 48 64 128 256; do
  check_eq "icon ${size}x${size}" "${size}x${size}" \
    "$(identify -format '%wx%h' "$icons/${size}x${size}/apps/tavrindesktop.png" 2>&1)"
done
check "scalable icon is an SVG document" python3 -c \
  'import sys, xml.etree.ElementTree as e; sys.exit(e.parse(sys.argv[1]).getroot().tag != "{http://www.w3.org/2000/svg}svg")' \
  "$icons/scalable/apps/tavrindesktop.svg"

# ---- a display of our own: Xvfb picks a free number and reports it on fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
display_pid=$!
wait_for 20 'test -s "$work/display"' || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
unset QT_QPA_PLATFORM

# The desk window: a window titled "Tavrin Desktop" that is wider than any of the dialogs that
# share this title (message, about, properties windows). Arguments go to xdotool search
# (--onlyvisible, --pid ...).
desk_windows() {
  local w width
  for w in $(xdotool search "$@" --name '^Tavrin Desktop$' 2>/dev/null); do
    width=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=//p')
    ((${width:-0} >= 640)) && echo "$w"
  done
  return 0
}
desk_window() { desk_windows | head -n1; }
# stop <pid>: asks the program to end, as a session end does, and gives its exit status.
stop() {
  kill -TERM "$1"
  wait_for 30 '! kill -0 "$1" 2>/dev/null' || { kill -KILL "$1"; return 99; }
  local status=0
  wait "$1" 2>/dev/null || status=$?
  return $status
}

# The menu entry's command: the string value unescaped, then its quoting (the shell's double-quote
# rules), field codes aside since the entry has none.
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/{s/^Exec=//p}' "$entry")
exec_line=${exec_line//\\\\/\\}
eval "entry_command=(${exec_line//'%%'/%})"
check_eq "the entry starts the installed program" "$installed/tavrindesktop" "${entry_command[*]}"
(cd "$work" && exec "${entry_command[@]}" >"$work/desk.log" 2>&1) &
desk_pid=$!
pids+=("$desk_pid")
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; echo "no desk window from the menu entry" >&2; exit 1; }
ok "the menu entry starts the desk program"
check "its desks live in the installed folder" test -f "$installed/data/dbdetails.db"
check "nothing is made in the folder it was started from" test ! -e "$work/data"
check_eq "the window's class is the entry's StartupWMClass" 'WM_CLASS(STRING) = "tavrindesktop", "tavrindesktop"' \
  "$(xprop -id "$(desk_window)" WM_CLASS)"
status=0
stop "$desk_pid" || status=$?
check_eq "the program ended cleanly" 0 "$status"
check "its settings files are written in the installed folder" \
  test -f "$installed/tavrindeskdef.DAT" -a -f "$installed/tavrinlan.dat"

# ---- an update server on the loopback address, with a package that adds a help page.
mkdir -p "$work/v1" "$work/v2/help" "$work/server/update/tavrindesktop25"
echo "<p>installed by update</p>" >"$work/v2/help/byupdate.html"
served=$work/server/update/tavrindesktop25
"$installed/updpack" "$work/v1" "$work/v2" "$served/tavrindesk.upd" --from 2.5 --to 2.6 \
  --version-file "$served/versdesk.dat" --improvement "A new help page" >"$work/updpack.out" 2>&1 \
  || { cat "$work/updpack.out" >&2; echo "updpack failed" >&2; exit 1; }
(cd "$work/server" && exec python3 -u -m http.server 0 --bind 127.0.0.1 >"$work/server.log" 2>&1) &
server_pid=$!
wait_for 20 'grep -q "port [0-9]" "$work/server.log"' || { echo "no HTTP server" >&2; exit 1; }
port=$(grep -o 'port [0-9]*' "$work/server.log" | head -n1 | cut -d' ' -f2)

# ---- the user's desks and settings: a desk, the start-window setting, the update server.
columns=(desktop color image labelcolor bildstretch) values=("'Büro'" "'clTeal'" "''" "'clWhite'" "'false'")
for n in $(seq 1 48); do
  columns+=("visible$([[ $n == 1 ]] || echo "$n")"); values+=("'false'")
done
(IFS=,; sqlite3 "$installed/data/dbdetails.db" "INSERT INTO dbdetails (${columns[*]}) VALUES (${values[*]});")
printf '[Formstart]\r\ncheckstart_Checked=FALSE\r\n' >"$installed/deskstart.ini"
printf '[Server]\nBaseUrl=http://127.0.0.1:%s\n' "$port" >"$installed/updateserver.ini"
echo "; changed by hand" >>"$installed/German.ini"
kept_sums() { (cd "$installed" && md5sum "${settings[@]}" data/*); }
kept_sums >"$work/kept.before"
# The program folder being installed now brings desks and settings of its own.
mkdir -p "$program_dir/data"
for name in data/dbdetails.db data/other.db "${settings[@]}"; do echo "not the user's" >"$program_dir/$name"; done

# ---- reinstall: program files renewed, desks and settings as they were, autostart kept.
install >"$work/reinstall.out" 2>&1 || { cat "$work/reinstall.out" >&2; fail "the reinstall failed"; }
check_eq "desks and settings unchanged by a reinstall" "$(cat "$work/kept.before")" "$(kept_sums)"
check "nothing added to the user's data/" test ! -e "$installed/data/other.db"
check "program files renewed by a reinstall" cmp -s "$program_dir/German.ini" "$installed/German.ini"
check "the reinstall says what it kept" \
  grep -q "Kept as they were: data tavrindeskdef.DAT tavrinlan.dat deskstart.ini updateserver.ini" "$work/reinstall.out"
check "the autostart entry stays without an option" test -f "$autostart"

# ---- reinstall while the program runs (started through the link from elsewhere), autostart off.
(cd "$work" && exec "$launcher" >"$work/desk.log" 2>&1) &
desk_pid=$!
pids+=("$desk_pid")
wait_for 60 'test -n "$(desk_window)"' || { cat "$work/desk.log" >&2; echo "no desk window from the link" >&2; exit 1; }
ok "the link starts the desk program"
check "a reinstall beside the running program" install --no-autostart
check "--no-autostart removes the autostart entry" test ! -e "$autostart"
check "the running program runs on" kill -0 "$desk_pid"
status=0
stop "$desk_pid" || status=$?
check_eq "the program replaced while running ended cleanly" 0 "$status"
check_eq "the seeded desk is still there" 1 \
  "$(sqlite3 "$installed/data/dbdetails.db" "SELECT count(*) FROM dbdetails WHERE desktop = 'Büro';")"

# ---- the update assistant, started from the installed folder with it as working folder (as the
# desk program's "Online Update" does): it updates the installed folder and, on "Beenden", starts
# the installed desk program again.
(cd "$installed" && exec ./update >"$work/update.log" 2>&1) &
update_pid=$!
pids+=("$update_pid")
assistant=
wait_for 60 'assistant=$(xdotool search --onlyvisible --name "^Update Assistent 1.2$" 2>/dev/null | head -n1); [[ -n $assistant ]]' \
  || { cat "$work/update.log" >&2; echo "no update assistant" >&2; exit 1; }
shots=0
import -window "$assistant" "$work/shot$shots.png"
# settled: the assistant looks different from the last settled picture and the same in two
# pictures in a row, i.e. a click has been handled to its end.
settled() {
  import -window "$assistant" "$work/next.png" 2>/dev/null || return 1
  if ! compare -metric AE "$work/shot$shots.png" "$work/next.png" null: >/dev/null 2>&1 &&
    [[ -f $work/candidate.png ]] && compare -metric AE "$work/candidate.png" "$work/next.png" null: >/dev/null 2>&1; then
    shots=$((shots + 1))
    mv "$work/next.png" "$work/shot$shots.png"
    rm -f "$work/candidate.png"
    return 0
  fi
  mv "$work/next.png" "$work/candidate.png"
  return 1
}
click() { xdotool mousemove --window "$assistant" "$1" "$2" click 1; }
# btnweiter (248,264, 97 x 25): fetch the version file; then pages 2 and 3.
click 296 276
wait_for 30 'cmp -s "$served/versdesk.dat" "$installed/versdesk.dat.download" && settled' \
  || fail "the assistant did not fetch the version file into the installed folder"
click 296 276
wait_for 30 settled || fail "no page 2"
click 296 276
wait_for 30 settled || fail "no page 3"
# gobtn (152,176 on the pages at 56,20): fetch and apply the package; page 4.
click 260 208
# The new version file replaces the old one once the package is applied; page 4 shows then.
installed_version() { head -n1 "$installed/versdesk.dat" | tr -d '\r'; }
wait_for 60 'test "$(installed_version)" = 2.6 && settled' || fail "the installed version did not become 2.6"
check "the package was applied to the installed folder" cmp -s "$work/v2/help/byupdate.html" "$installed/help/byupdate.html"
# btnabort (384,264, 81 x 25): start the desk program again and end.
click 424 276
wait_for 30 '! kill -0 "$update_pid" 2>/dev/null' || fail "the assistant did not end"
wait "$update_pid" 2>/dev/null || true
wait_for 60 'test -n "$(desk_window)"' || fail "the assistant did not start the desk program again"
restarted=$(xdotool getwindowpid "$(desk_window)" 2>/dev/null || true)
if [[ -n $restarted ]]; then
  check_eq "the installed desk program was started again" "$installed/tavrindesktop" "$(readlink "/proc/$restarted/exe")"
  check_eq "in the installed folder" "$installed" "$(readlink "/proc/$restarted/cwd")"
  kill -TERM "$restarted"
  wait_for 30 '! kill -0 "$restarted" 2>/dev/null' || { fail "the restarted program did not end"; kill -KILL "$restarted"; }
fi
kill "$server_pid" 2>/dev/null || true
server_pid=

# ---- uninstall: everything of the program goes, the desks and settings stay.
uninstall >"$work/uninstall.out" 2>&1 || { cat "$work/uninstall.out" >&2; fail "uninstall failed"; }
check_eq "uninstall keeps exactly the desks and settings" "$(printf '%s\n' data "${settings[@]}" | sort)" \
  "$(ls -A "$installed" | sort)"
check_eq "the kept desk" 1 "$(sqlite3 "$installed/data/dbdetails.db" "SELECT count(*) FROM dbdetails WHERE desktop = 'Büro';")"
check "uninstall says what it kept" \
  grep -q "Kept in $installed: data tavrindeskdef.DAT tavrinlan.dat deskstart.ini updateserver.ini" "$work/uninstall.out"
check_eq "no link, entries, icons or metainfo left" "" \
  "$(left_over "$HOME/.local/bin" "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME/icons" "$XDG_DATA_HOME/metainfo" "$XDG_CONFIG_HOME")"

# ---- install again with autostart, then purge: nothing is left.
kept_sums >"$work/kept.uninstalled"
install --autostart >/dev/null
check_eq "an install after an uninstall finds the desks and settings" "$(cat "$work/kept.uninstalled")" "$(kept_sums)"
uninstall --purge >"$work/purge.out" 2>&1 || { cat "$work/purge.out" >&2; fail "uninstall --purge failed"; }
check_eq "nothing left after --purge" "" "$(left_over "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME")"

# ---- cmake --install with a prefix and a staging DESTDIR gives the tree the script gives.
prefix=$work/prefix
bash "$top/scripts/install.sh" --program-dir "$build_dir/program" --prefix "$prefix" >/dev/null
DESTDIR=$work/stage cmake --install "$build_dir" --prefix "$prefix" >"$work/cmake.out" 2>&1 \
  || { cat "$work/cmake.out" >&2; fail "cmake --install failed"; }
check "cmake --install installs what the script installs" diff -r --no-dereference "$prefix" "$work/stage$prefix"
check_eq "the prefix's link" "$prefix/share/tavrindesktop/tavrindesktop" "$(readlink "$work/stage$prefix/bin/tavrindesktop")"
check "the prefix's entry is valid" desktop-file-validate "$work/stage$prefix/share/applications/tavrindesktop.desktop"
check_eq "nothing outside the prefix" "" "$(left_over "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME")"

# ---- cmake --install without a prefix installs in the user's places, as the script does.
cmake --install "$build_dir" >"$work/cmake.out" 2>&1 || { cat "$work/cmake.out" >&2; fail "cmake --install failed"; }
check "cmake --install without a prefix installs for the user" \
  test -x "$installed/tavrindesktop" -a "$(readlink -f "$launcher")" = "$installed/tavrindesktop" -a -f "$entry"
uninstall --purge >/dev/null

if ((failures)); then
  echo "--- desk.log" >&2; cat "$work/desk.log" >&2
  echo "--- update.log" >&2; cat "$work/update.log" >&2 || true
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all install checks passed"
