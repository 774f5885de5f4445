#!/usr/bin/env bash
# The fortune window and the F1 box at an X screen depth: Xvfb at depth 8
# (PseudoColor), 16 (TrueColor 5-6-5), 24 or 30 (10-10-10). The window's
# pixels must show the colours asked for (within what the depth can hold):
# its background the most, its text among the rest; the box its face.
# Screenshots in build/artifacts/desktops/depth-N-*.png.
#   depths_test.sh BUILD_DIR DEPTH
build=$(cd "$1" && pwd)
depth=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/headless_session.sh"

start_x_server "1024x768x$depth" || exit 1

# Colours as the program takes them (00BBGGRR) and as the screen shows them.
back_setting=00804000 back_rgb=004080
text_setting=0000FFFF text_rgb=FFFF00
face_rgb=EFEFEF  # the message box's face and text: the palette's button colours

# colours FILE: "COUNT RRGGBB" lines, the most used first.
colours() {
  convert "$1" -depth 8 -format %c histogram:info:- 2>/dev/null |
    sed -n 's/^ *\([0-9]*\):.*#\([0-9A-Fa-f]\{6\}\).*/\1 \2/p' | sort -rn
}

# near RRGGBB RRGGBB: each channel within what 5 bits per channel keep.
near() {
  local a=$1 b=$2 i
  for i in 0 2 4; do
    local d=$((16#${a:i:2} - 16#${b:i:2}))
    ((d > -12 && d < 12)) || return 1
  done
}

# shows WINDOW NAME BACKGROUND [TEXT]: a screenshot of the window whose
# most used colour is BACKGROUND and that holds TEXT in some pixels.
shows() {
  keep_screenshot "$1" "$2" || return 1
  local list
  list=$(colours "$artifacts/$2.png")
  near "$(head -n1 <<<"$list" | cut -d' ' -f2)" "$3" || return 1
  [[ -z ${4:-} ]] && return 0
  while read -r count colour; do
    ((count >= 10)) && near "$colour" "$4" && return 0
  done <<<"$list"
  return 1
}

/tmp/kismo/app/kismo "-FC=&H$text_setting" "-BC=&H$back_setting" >/tmp/kismo.out 2>/tmp/kismo.err &
kismo_pid=$!
session_pids+=("$kismo_pid")
if window=$(shown_window "$kismo_pid"); then
  check "depth $depth: the fortune window shows its background and text colours" \
    wait_until 20 shows "$window" "depth-$depth-window" "$back_rgb" "$text_rgb"
  xdotool key --window "$window" F1
  box=$(wait_until 20 bash -c "xdotool search --onlyvisible --pid $kismo_pid | grep -vx $window" &&
    xdotool search --onlyvisible --pid "$kismo_pid" | grep -vx "$window" | tail -n1)
  check "depth $depth: the F1 box opens" test -n "$box"
  [[ -n $box ]] && check "depth $depth: the F1 box shows its face" \
    wait_until 20 shows "$box" "depth-$depth-box" "$face_rgb" 000000
else
  check "depth $depth: the fortune window is shown ($(cat /tmp/kismo.err))" false
fi
cat /tmp/kismo.err >&2
finish "depth $depth"
