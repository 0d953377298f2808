#!/usr/bin/env bash
# Removes what scripts/install.sh installed for the current user: the programs and the other files
# of the program folder, the link in ~/.local/bin, the menu and autostart entries, the icons and the
# metainfo. The user's desks (data/) and settings files (tavrindeskdef.DAT, tavrinlan.dat,
# deskstart.ini, updateserver.ini) stay in the program folder unless --purge is given; the script
# says what it kept.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/install-paths.sh
source "$top/scripts/install-paths.sh"

usage() {
  cat >&2 <<'TEXT'
Usage: scripts/uninstall.sh [--purge] [--prefix DIR]
  --purge       remove the desks and settings too
  --prefix DIR  remove an installation made with install.sh --prefix DIR
TEXT
  exit 2
}

purge=false
prefix=
while (($#)); do
  case $1 in
    --purge) purge=true ;;
    --prefix) (($# > 1)) || usage; prefix=$2; shift ;;
    --prefix=*) prefix=${1#*=} ;;
    -h | --help) usage ;;
    *) echo "Unknown option: $1" >&2; usage ;;
  esac
  shift
done

install_paths "$prefix"

# The link goes only when it is ours: it points at the installed desk program.
target_launcher=$(staged "$launcher")
if [[ -L $target_launcher ]]; then
  if [[ $(readlink -- "$target_launcher") == "$program_folder/tavrindesktop" ]]; then
    rm -f -- "$target_launcher"
  else
    echo "Left $launcher alone: it points elsewhere ($(readlink -- "$target_launcher"))."
  fi
fi

rm -f -- "$(staged "$entry")" "$(staged "$autostart_entry")" "$(staged "$metainfo")"
theme=$(staged "$icon_theme")
if [[ -d $theme ]]; then
  find "$theme" -path '*/apps/tavrindesktop.*' \( -type f -o -type l \) -delete
fi
refresh_icon_theme

folder=$(staged "$program_folder")
if [[ ! -d $folder ]]; then
  echo "Tavrin Desktop is not installed in $program_folder; its entries are removed."
  exit 0
fi
if $purge; then
  rm -rf -- "$folder"
  echo "Tavrin Desktop is removed, with its desks and settings."
  exit 0
fi

kept=()
for name in "${kept_names[@]}"; do
  if [[ -e $folder/$name || -L $folder/$name ]]; then
    kept+=("$name")
  fi
done
while IFS= read -r -d '' path; do
  name=${path#"$folder"/}
  if [[ " ${kept[*]} " != *" $name "* ]]; then
    rm -rf -- "$path"
  fi
done < <(find "$folder" -mindepth 1 -maxdepth 1 -print0)

if ((${#kept[@]})); then
  echo "Tavrin Desktop is removed. Kept in $program_folder: ${kept[*]}"
  echo "(scripts/uninstall.sh --purge removes them too.)"
else
  rmdir -- "$folder"
  echo "Tavrin Desktop is removed."
fi
