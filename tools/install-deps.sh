#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kismo need,
# when any of them is missing. Runs apt-get through sudo only when not root.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  # the window layer: xcb and xkbcommon for X11; libwayland-client, the
  # xdg-shell description and xkbcommon for Wayland; fontconfig, FreeType,
  # HarfBuzz and FriBidi for text; fonts for Latin, Arabic and Hebrew
  # (DejaVu), CJK and colour emoji
  libxcb1-dev libxkbcommon-dev libxkbcommon-x11-dev libxcb-xkb-dev
  libwayland-dev wayland-protocols
  libfontconfig-dev libfreetype-dev libharfbuzz-dev libfribidi-dev
  fonts-dejavu-core fonts-noto-cjk fonts-noto-color-emoji
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-apps openbox tint2 imagemagick fortune-mod hyperfine
  sway grim wtype
  # the window benchmark times start-up with a session bus running too
  dbus-daemon
  # fuzzing and memory checks
  clang libclang-rt-14-dev valgrind
  # the installed tree and the Debian package
  desktop-file-utils man-db dpkg-dev lintian
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
