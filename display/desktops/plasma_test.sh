#!/usr/bin/env bash
# KDE Plasma: KWin on Wayland with plasmashell's panel. Plasma's panel is
# not a layer surface, so the compositor lays layer surfaces out over the
# whole output; Kismo takes the room the panel leaves from XWayland's work
# area. The fortune window sits flush against the panel, centred along it,
# with the panel at the bottom and at the top. A message box asks KWin for
# its title bar and gets it.
# Screenshots in build/artifacts/desktops/plasma-*.png.
#   plasma_test.sh BUILD_DIR
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for program in kwin_wayland plasmashell Xwayland /usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd; do
  command -v "$program" >/dev/null || { echo "$program is not installed: skipped"; exit 77; }
done
source "$here/headless_session.sh"
source "$here/../../testing/screen_difference.sh"

start_buses || { echo "no bus" >&2; exit 1; }

# The installed KWin carries a file capability, which a root process in a
# namespace may not take on: a plain copy runs.
cp "$(command -v kwin_wayland)" /tmp/kwin_wayland
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 /tmp/kwin_wayland --virtual --width 1280 --height 800 \
  --xwayland --no-lockscreen --socket wayland-kismo >/tmp/kwin.log 2>&1 &
session_pids+=($!)
wait_until 60 test -S /tmp/.X11-unix/X0 || { echo "KWin did not start" >&2; tail -n 30 /tmp/kwin.log >&2; exit 1; }
export WAYLAND_DISPLAY=wayland-kismo DISPLAY=:0 QT_QPA_PLATFORM=wayland

QT_QPA_PLATFORM=offscreen /usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd >/tmp/activities.log 2>&1 &
session_pids+=($!)
wait_until 30 dbus-send --session --print-reply --dest=org.kde.ActivityManager /ActivityManager/Activities \
  org.kde.ActivityManager.Activities.CurrentActivity || { echo "no activity manager" >&2; exit 1; }
plasmashell --no-respawn >/tmp/plasmashell.log 2>&1 &
session_pids+=($!)

work_area_is() { xprop -root _NET_WORKAREA | grep -q "= $1\$"; }
if ! wait_until 90 work_area_is "0, 0, 1280, 756"; then
  echo "no panel at the bottom: $(xprop -root _NET_WORKAREA 2>&1)" >&2
  tail -n 30 /tmp/plasmashell.log >&2
  exit 1
fi
# No clock on the panel: every screenshot of the desktop stays the same.
"$here/kwin_call.py" plasma 'panels().forEach(p => p.widgets("org.kde.plasma.digitalclock").forEach(w => w.remove()))' ||
  { echo "the clock stays on the panel" >&2; exit 1; }
sleep 2

kismo_pid=
# window_box NAME EMPTY: waits until the desktop differs from the EMPTY
# screenshot, keeps it as NAME.png and prints the box that differs as
# X Y RIGHT BOTTOM.
window_box() {
  local shot=$artifacts/$1.png box= deadline=$((SECONDS + 30))
  mkdir -p "$artifacts"
  while ((SECONDS < deadline)); do
    "$here/kwin_call.py" screenshot "$shot" && box=$(difference_box "$2" "$shot")
    [[ -n $box ]] && break
    sleep 0.2
  done
  [[ -n $box ]] || return 1
  sleep 0.5  # the first frame settled
  "$here/kwin_call.py" screenshot "$shot"
  box=$(difference_box "$2" "$shot")
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} $((BASH_REMATCH[3] + BASH_REMATCH[1])) $((BASH_REMATCH[4] + BASH_REMATCH[2]))"
}

# against_panel EDGE INNER_EDGE NAME: the fortune window is flush against
# the panel on EDGE (its inner edge at pixel row INNER_EDGE) and centred
# along it.
against_panel() {
  local edge=$1 inner=$2 name=$3 empty=$artifacts/plasma-empty-$1.png
  "$here/kwin_call.py" screenshot "$empty" || { check "a screenshot of the empty desktop" false; return; }
  /tmp/kismo/app/kismo -SP=AppBar >/tmp/kismo.out 2>/tmp/kismo.err &
  kismo_pid=$!
  session_pids+=("$kismo_pid")
  local x y right bottom
  if read -r x y right bottom <<<"$(window_box "$name" "$empty")" && [[ -n $x ]]; then
    if [[ $edge == bottom ]]; then
      check "against the bottom panel: the window's bottom $bottom, the panel's top $inner" test "$bottom" = "$inner"
    else
      check "against the top panel: the window's top $y, the panel's bottom $inner" test "$y" = "$inner"
    fi
    check "centred along the $edge panel: $x..$right" test $((x + right - 1280)) -ge -1 -a $((x + right - 1280)) -le 1
  else
    check "the window is shown against the $edge panel ($(cat /tmp/kismo.err))" false
  fi
  kill "$kismo_pid"
  wait "$kismo_pid" 2>/dev/null
  check "nothing on standard error ($(cat /tmp/kismo.err))" test ! -s /tmp/kismo.err
}

against_panel bottom 756 plasma-panel-bottom
"$here/kwin_call.py" plasma 'panels().forEach(p => p.location = "top")'
if wait_until 30 work_area_is "0, 44, 1280, 756"; then
  sleep 2  # the panel settled at its new edge
  against_panel top 44 plasma-panel-top
  # An error box (no fortune folder): KWin draws its title bar on request.
  WAYLAND_DEBUG=1 /tmp/kismo/app/kismo -FD=/tmp/nowhere >/tmp/box.out 2>/tmp/box.log &
  box_pid=$!
  session_pids+=("$box_pid")
  if window_box plasma-error-box "$artifacts/plasma-empty-top.png" >/dev/null; then
    check "the box asked for the compositor's title bar and got it" \
      grep -qE 'zxdg_toplevel_decoration_v1@[0-9]+\.configure\(2\)' /tmp/box.log
  else
    check "an error box is shown" false
  fi
  kill "$box_pid"
  wait "$box_pid" 2>/dev/null
else
  check "the panel moved to the top ($(xprop -root _NET_WORKAREA))" false
fi
finish "Plasma"
