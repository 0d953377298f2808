#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs and tests with.
# Idempotent: asks apt only for what is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  qt6-base-dev libqt6svg6 qt6-image-formats-plugins libfontconfig-dev libsqlite3-dev libjpeg-dev zlib1g-dev libssl-dev libxcb1-dev
  libgtest-dev libbenchmark-dev
  # run
  xdg-utils fonts-dejavu-core fonts-liberation2 fonts-comic-neue adwaita-icon-theme
  # Qt's own dialogs and menus in German and Spanish
  qt6-translations-l10n
  # tests: a display, a window manager with a tray host, input, pictures, the table, LHA peers, bspatch
  xvfb xauth xdotool x11-utils openbox trayer imagemagick sqlite3 python3
  # tests of screens and sessions: a nested X server whose resolution changes (RANDR), a headless
  # Wayland compositor with XWayland, Qt's Wayland platform
  xserver-xephyr x11-xserver-utils weston xwayland qt6-wayland
  lhasa liblhasa-dev jlha-utils bsdiff
  # benchmarks: the difference generator against zstd --patch-from
  zstd
  # tests: a session bus and the accessibility bus, read as a screen reader reads them; a
  # StatusNotifier panel of our own (GLib's D-Bus for Python)
  dbus-x11 at-spi2-core python3-pyatspi python3-gi
  # install test: the menu entry and metainfo validators
  desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
