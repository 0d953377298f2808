# shellcheck shell=bash disable=SC2034  # the paths are read by the scripts that source this file
# Where a per-user installation of Tavrin Desktop lives; sourced by install.sh and uninstall.sh.
#
# install_paths [PREFIX] sets:
#   program_folder  the program folder (programs, language files, pictures, data/, settings)
#   launcher        the link to the desk program in the user's bin folder
#   entry           the desktop entry (application menu)
#   autostart_entry the XDG autostart entry
#   metainfo        the AppStream metainfo file
#   icon_theme      the hicolor icon theme folder that receives the application icon
# Without PREFIX the XDG places of the user are used: ${XDG_DATA_HOME:-~/.local/share},
# ~/.local/bin; with PREFIX, PREFIX/share and PREFIX/bin. The autostart entry is always the user's
# (${XDG_CONFIG_HOME:-~/.config}/autostart).
#
# Files are written below ${DESTDIR} when it is set (a staging root); the paths written into the
# entries and the link are those without it.

# The files that belong to the user, not to the program: never overwritten by an install, kept by an
# uninstall unless it purges. data/ is kept as a whole.
kept_names=(data tavrindeskdef.DAT tavrinlan.dat deskstart.ini updateserver.ini)
metainfo_id=de.tavrin_desktop.tavrindesktop

install_paths() {
  local prefix=${1:-} data_home bin_dir
  if [[ -n $prefix ]]; then
    data_home=$prefix/share
    bin_dir=$prefix/bin
  else
    : "${HOME:?HOME is not set}"
    data_home=${XDG_DATA_HOME:-$HOME/.local/share}
    bin_dir=$HOME/.local/bin
  fi
  local config_home=${XDG_CONFIG_HOME:-$HOME/.config}
  program_folder=$data_home/tavrindesktop
  launcher=$bin_dir/tavrindesktop
  entry=$data_home/applications/tavrindesktop.desktop
  autostart_entry=$config_home/autostart/tavrindesktop.desktop
  metainfo=$data_home/metainfo/$metainfo_id.metainfo.xml
  icon_theme=$data_home/icons/hicolor
  local path
  for path in "$program_folder" "$launcher" "$autostart_entry"; do
    case $path in
      /*) ;;
      *) echo "The installation path '$path' is not absolute." >&2; return 2 ;;
    esac
    if [[ $path == *$'\n'* ]]; then
      echo "The installation path holds a line break; choose another one." >&2
      return 2
    fi
  done
}

# The path as written: below DESTDIR when that is set.
staged() { printf '%s%s' "${DESTDIR:-}" "$1"; }

# Tells icon theme caches that the hicolor theme changed (they notice a newer folder time). The menu
# entry names no MIME types, so there is no MIME cache to renew.
refresh_icon_theme() {
  if [[ -d $(staged "$icon_theme") ]]; then
    touch "$(staged "$icon_theme")"
  fi
}
