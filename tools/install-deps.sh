#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kismo need,
# when any of them is missing. Runs apt-get through sudo only when not root.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  # the window layer
  qt6-base-dev libgl-dev libxcb1-dev
  libwayland-dev wayland-protocols libxkbcommon-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-apps openbox imagemagick fortune-mod hyperfine
  sway grim wtype
  # fuzzing and memory checks
  clang libclang-rt-14-dev valgrind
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
