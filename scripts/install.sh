#!/usr/bin/env bash
# Installs Tavrin Desktop for the current user, the way desktop programs are installed on Linux:
#   - the program folder copied to ${XDG_DATA_HOME:-~/.local/share}/tavrindesktop, writable by its
#     user, since `update` replaces files in it and the desks and settings live there;
#   - the link ~/.local/bin/tavrindesktop to the desk program;
#   - the menu entry, the application icon in the hicolor theme and the AppStream metainfo;
#   - with --autostart an XDG autostart entry, with --no-autostart none (otherwise an existing one
#     is renewed and a missing one stays missing).
# The user's data/, tavrindeskdef.DAT, tavrinlan.dat, deskstart.ini and updateserver.ini are never
# overwritten: a reinstall keeps the desks. Program files are replaced by a rename each, so a
# running copy of the program goes on undisturbed.
#
# Usage: scripts/install.sh [--autostart | --no-autostart] [--prefix DIR] [--program-dir DIR]
#   --prefix DIR       install below DIR/share and DIR/bin instead of the user's own places
#   --program-dir DIR  install this assembled program folder; without it the programs are built
#                      first (as scripts/run.sh does) and build/program is installed
# `cmake --install BUILD [--prefix DIR]` runs this script with the build's program folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/install-paths.sh
source "$top/scripts/install-paths.sh"

usage() {
  cat >&2 <<'TEXT'
Usage: scripts/install.sh [--autostart | --no-autostart] [--prefix DIR] [--program-dir DIR]
  --autostart        start Tavrin Desktop at login
  --no-autostart     do not start it at login
  --prefix DIR       install below DIR/share and DIR/bin instead of the user's own places
  --program-dir DIR  install this program folder instead of building build/program first
TEXT
  exit 2
}

autostart=keep
prefix=
program_dir=
while (($#)); do
  case $1 in
    --autostart) autostart=on ;;
    --no-autostart) autostart=off ;;
    --prefix) (($# > 1)) || usage; prefix=$2; shift ;;
    --prefix=*) prefix=${1#*=} ;;
    --program-dir) (($# > 1)) || usage; program_dir=$2; shift ;;
    --program-dir=*) program_dir=${1#*=} ;;
    -h | --help) usage ;;
    *) echo "Unknown option: $1" >&2; usage ;;
  esac
  shift
done

install_paths "$prefix"

if [[ -z $program_dir ]]; then
  "$top/scripts/build.sh"
  program_dir=$top/build/program
fi
if [[ ! -d $program_dir ]]; then
  echo "There is no program folder $program_dir." >&2
  exit 1
fi
program_dir=$(cd "$program_dir" && pwd)
for program in tavrindesktop update; do
  if [[ ! -x $program_dir/$program ]]; then
    echo "$program_dir holds no program '$program'; build the programs first." >&2
    exit 1
  fi
done

# A file of the user's own where the link belongs is not replaced.
target_launcher=$(staged "$launcher")
if [[ -e $target_launcher && ! -L $target_launcher ]]; then
  echo "$launcher exists and is not a link; move it away and install again." >&2
  exit 1
fi

is_kept_name() { # relative path
  local name
  for name in "${kept_names[@]}"; do
    [[ $1 == "$name" || $1 == "$name"/* ]] && return 0
  done
  return 1
}

# Writes one file in place by a rename, so that readers (and a running program) see either the old
# or the new file. Symbolic links are copied as links.
pending=
trap '[[ -n $pending ]] && rm -f -- "$pending"' EXIT
put_file() { # source target
  pending=$(dirname "$2")/.$(basename "$2").installing
  cp -P --preserve=mode -- "$1" "$pending"
  mv -f -T -- "$pending" "$2"
  pending=
}

# ---- the program folder
folder=$(staged "$program_folder")
mkdir -p "$folder"
chmod u+rwx "$folder"
kept=()
for name in "${kept_names[@]}"; do
  if [[ -e $folder/$name || -L $folder/$name ]]; then
    kept+=("$name")
  fi
done
while IFS= read -r -d '' relative; do
  relative=${relative#./}
  source_path=$program_dir/$relative
  target=$folder/$relative
  if is_kept_name "$relative"; then
    top_name=${relative%%/*}
    if [[ " ${kept[*]} " == *" $top_name "* ]]; then
      continue # the user's copy stays as it is
    fi
  fi
  if [[ -d $source_path && ! -L $source_path ]]; then
    mkdir -p "$target"
    chmod u+rwx "$target"
  else
    put_file "$source_path" "$target"
  fi
done < <(cd "$program_dir" && find . -mindepth 1 -print0)

# ---- the link in the user's bin folder
mkdir -p "$(dirname "$target_launcher")"
pending=$(dirname "$target_launcher")/.tavrindesktop.installing
ln -sfn -- "$program_folder/tavrindesktop" "$pending"
mv -f -T -- "$pending" "$target_launcher"
pending=

# ---- menu entry, icons, metainfo
# Exec takes the path quoted by the desktop entry rules (", `, $ and \ escaped inside the quotes,
# % doubled); every backslash of a string value is then escaped once more.
desktop_string() { printf '%s' "${1//\\/\\\\}"; }
exec_argument() {
  local quoted=$1
  quoted=${quoted//\\/\\\\}
  quoted=${quoted//\"/\\\"}
  quoted=${quoted//\`/\\\`}
  quoted=${quoted//\$/\\\$}
  quoted=${quoted//%/%%}
  desktop_string "\"$quoted\""
}
desktop_entry() {
  local text
  text=$(<"$top/resources/desktop/tavrindesktop.desktop.in")
  text=${text//@PROGRAM_EXEC@/"$(exec_argument "$program_folder/tavrindesktop")"}
  text=${text//@PROGRAM@/"$(desktop_string "$program_folder/tavrindesktop")"}
  printf '%s\n' "$text"
}
write_entry() { # target
  mkdir -p "$(dirname "$1")"
  pending=$(dirname "$1")/.$(basename "$1").installing
  desktop_entry >"$pending"
  chmod 644 "$pending"
  mv -f -T -- "$pending" "$1"
  pending=
}

write_entry "$(staged "$entry")"
while IFS= read -r -d '' icon; do
  icon=${icon#./}
  mkdir -p "$(dirname "$(staged "$icon_theme/$icon")")"
  put_file "$top/resources/icons/hicolor/$icon" "$(staged "$icon_theme/$icon")"
done < <(cd "$top/resources/icons/hicolor" && find . -type f -print0)
mkdir -p "$(dirname "$(staged "$metainfo")")"
put_file "$top/resources/desktop/tavrindesktop.metainfo.xml" "$(staged "$metainfo")"

# ---- autostart
case $autostart in
  on) write_entry "$(staged "$autostart_entry")" ;;
  off) rm -f -- "$(staged "$autostart_entry")" ;;
  keep)
    if [[ -e $(staged "$autostart_entry") ]]; then
      write_entry "$(staged "$autostart_entry")"
    fi
    ;;
esac
refresh_icon_theme

echo "Tavrin Desktop is installed in $program_folder."
if ((${#kept[@]})); then
  echo "Kept as they were: ${kept[*]}"
fi
echo "Start it from the application menu or with $launcher."
if [[ -e $(staged "$autostart_entry") ]]; then
  echo "It starts at login ($autostart_entry)."
fi
case ":$PATH:" in
  *":$(dirname "$launcher"):"*) ;;
  *) echo "Note: $(dirname "$launcher") is not on your PATH." ;;
esac
