# The program folder (testing/kismo_app.sh) with the Wayland window layer,
# and what the Wayland tests read their windows with. Source it.
. "$(dirname "${BASH_SOURCE[0]}")/../../../testing/kismo_app.sh"

# make_wayland_app BUILD_DIR FOLDER: the folder with every database.
make_wayland_app() { make_kismo_app "$1" "$2" libkismo-wayland.so mixed one long; }

# write_wayland_ini SHOWPOSITION [AUTOEXIT]: one font and colours, so that
# every window of one fortune looks the same.
write_wayland_ini() {
  write_kismo_ini "ShowPosition=$1" "AutoExit=${2:-0}" "FontName=DejaVu Sans" FontSize=12 \
    BackColour=00E0FFFF FontColour=00000000
}

# box_numbers WxH+X+Y: the box as X Y RIGHT BOTTOM.
box_numbers() {
  [[ $1 =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} $((BASH_REMATCH[3] + BASH_REMATCH[1])) $((BASH_REMATCH[4] + BASH_REMATCH[2]))"
}
