#!/usr/bin/env bash
# GNOME Shell, headless on a virtual monitor. It offers no layer shell, so
# Kismo takes the X11 path through XWayland: the fortune window sits flush
# under the top bar, centred along it, and stays above a window raised
# after it. Screenshot in build/artifacts/desktops/gnome-shell.png.
#   gnome_shell_test.sh BUILD_DIR
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/headless_session.sh"

# GNOME Shell wants a system bus (its login manager code) and a session bus.
start_buses || { echo "no bus" >&2; exit 1; }

# No notification banners: the one a root session gets would cover the
# top bar's middle, where the window goes.
gsettings set org.gnome.desktop.notifications show-banners false

gnome-shell --headless --wayland --virtual-monitor 1280x800 >/tmp/gnome-shell.log 2>&1 &
session_pids+=($!)
x_socket() { ls /tmp/.X11-unix/ 2>/dev/null | sed -n 's/^X\([0-9]*\)$/\1/p' | head -n1; }
if ! wait_until 90 bash -c "ls $XDG_RUNTIME_DIR/wayland-0 && ls /tmp/.X11-unix/X*"; then
  echo "GNOME Shell did not start" >&2
  tail -n 30 /tmp/gnome-shell.log >&2
  exit 1
fi
export WAYLAND_DISPLAY=wayland-0 DISPLAY=:$(x_socket)
# XWayland lets in the clients that hold the key mutter wrote for them.
wait_until 30 bash -c "ls $XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" || { echo "no XWayland key" >&2; exit 1; }
export XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n1)
# XWayland starts on the first X11 client; the top bar then reserves its edge.
top_bar_reserved() { xprop -root _NET_WORKAREA | grep -q '= 0, 32, 1280, 768'; }
if ! wait_until 90 top_bar_reserved; then
  echo "no work area under the top bar: $(xprop -root _NET_WORKAREA 2>&1)" >&2
  exit 1
fi

# The shell starts in its overview, as at a login; the desktop is behind it.
wait_until 60 "$here/gnome_shell_call.py" leave-overview || { echo "the overview stays" >&2; exit 1; }

xclock -geometry 500x400+390+40 &
clock_pid=$!
session_pids+=("$clock_pid")
clock=$(shown_window "$clock_pid")

/tmp/kismo/app/kismo -SP=AppBar >/tmp/kismo.out 2>/tmp/kismo.err &
kismo_pid=$!
session_pids+=("$kismo_pid")

under_the_top_bar() {
  local x y width height
  read -r x y width height <<<"$(window_geometry "$1")"
  ((y == 32)) || { echo "not flush under the top bar: $x $y $width $height"; return 1; }
  local centre=$((x + width / 2))
  ((centre >= 638 && centre <= 642)) || { echo "not centred along the top bar: $x $y $width $height"; return 1; }
}
# above LOWER UPPER: UPPER comes after LOWER in the stacking order.
above() {
  local stacking
  stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ',')
  local lower upper i=0 id
  for id in $stacking; do
    ((id == $1)) && lower=$i
    ((id == $2)) && upper=$i
    i=$((i + 1))
  done
  [[ -n ${lower:-} && -n ${upper:-} ]] && ((upper > lower))
}

if window=$(shown_window "$kismo_pid"); then
  check "the window sits flush under the top bar, centred" wait_until 20 under_the_top_bar "$window"
  [[ -n $clock ]] && xdotool windowactivate "$clock" 2>/dev/null
  check "the window stays above a window raised after it" wait_until 20 above "$clock" "$window"
  mkdir -p "$artifacts"
  "$here/gnome_shell_call.py" screenshot "$artifacts/gnome-shell.png"
  xdotool windowactivate "$window" 2>/dev/null; xdotool key --clearmodifiers q
  wait_for_exit "$kismo_pid"
  check "a key ends the program with 0 ($exit_status)" test "$exit_status" = 0
else
  check "the window is shown ($(cat /tmp/kismo.err))" false
fi
check "nothing on standard error ($(cat /tmp/kismo.err))" test ! -s /tmp/kismo.err
finish "GNOME Shell"
