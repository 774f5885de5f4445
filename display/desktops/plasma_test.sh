#!/usr/bin/env bash
# KDE Plasma: KWin on Wayland with plasmashell's panel. Plasma's panel is
# not a layer surface, so the compositor lays layer surfaces out over the
# whole output; Kismo takes the room the panel leaves from XWayland's work
# area. The fortune window sits flush against the panel, centred along it,
# with the panel on each edge. F1's box shows over the fortune with a
# caption and stays out of the panel's task list; an error box, an
# ordinary window, asks KWin for its title bar and gets it.
# Screenshots in build/artifacts/desktops/plasma-*.png.
#   plasma_test.sh BUILD_DIR
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for package in kwin-wayland xwayland plasma-workspace plasma-desktop-data kactivitymanagerd qtwayland5; do
  [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) == "install ok installed" ]] ||
    { echo "$package is not installed: skipped"; exit 77; }
done
source "$here/headless_session.sh"
source "$here/../../testing/screen_difference.sh"

start_buses || { echo "no bus" >&2; exit 1; }

# The installed KWin carries a file capability, which a root process in a
# namespace may not take on: a plain copy runs.
cp "$(command -v kwin_wayland)" /tmp/kwin_wayland
# The permission checks off: the test takes screenshots and sends keys.
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 /tmp/kwin_wayland --virtual --width 1280 --height 800 \
  --xwayland --no-lockscreen --socket wayland-kismo >/tmp/kwin.log 2>&1 &
session_pids+=($!)
wait_until 60 test -S /tmp/.X11-unix/X0 || { echo "KWin did not start" >&2; tail -n 30 /tmp/kwin.log >&2; exit 1; }
export WAYLAND_DISPLAY=wayland-kismo DISPLAY=:0 QT_QPA_PLATFORM=wayland

QT_QPA_PLATFORM=offscreen "$(dpkg-query -L kactivitymanagerd | grep '/libexec/kactivitymanagerd$')" >/tmp/activities.log 2>&1 &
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
# the panel on EDGE (its inner edge at pixel row or column INNER_EDGE) and
# centred along it.
against_panel() {
  local edge=$1 inner=$2 name=$3 empty=$artifacts/plasma-empty-$1.png
  "$here/kwin_call.py" screenshot "$empty" || { check "a screenshot of the empty desktop" false; return; }
  /tmp/kismo/app/kismo -SP=AppBar >/tmp/kismo.out 2>/tmp/kismo.err &
  kismo_pid=$!
  session_pids+=("$kismo_pid")
  local x y right bottom
  if read -r x y right bottom <<<"$(window_box "$name" "$empty")" && [[ -n $x ]]; then
    local near=$y along=$((x + right - 1280))
    case $edge in
      bottom) near=$bottom ;;
      left) near=$x along=$((y + bottom - 800)) ;;
      right) near=$right along=$((y + bottom - 800)) ;;
    esac
    check "against the $edge panel: the window's edge at $near, the panel's inner edge at $inner" test "$near" = "$inner"
    check "centred along the $edge panel: $x,$y..$right,$bottom" test "$along" -ge -1 -a "$along" -le 1
  else
    check "the window is shown against the $edge panel ($(cat /tmp/kismo.err))" false
  fi
  kill "$kismo_pid"
  wait "$kismo_pid" 2>/dev/null
  check "nothing on standard error ($(cat /tmp/kismo.err))" test ! -s /tmp/kismo.err
}

against_panel bottom 756 plasma-panel-bottom

# windows_of PID: the captions of the windows KWin manages for the process,
# which are what task lists show.
windows_of() {
  local mark=kismo-windows-$RANDOM$RANDOM
  "$here/kwin_call.py" windows "$mark" || return 1
  wait_until 10 grep -q "js: $mark " /tmp/kwin.log
  sed -n "s/^js: $mark $1 //p" /tmp/kwin.log
}

# F1: the information box over the fortune, captioned, out of the task
# list; Return closes it and the fortune stays.
/tmp/kismo/app/kismo -SP=AppBar >/tmp/kismo.out 2>/tmp/kismo.err &
kismo_pid=$!
session_pids+=("$kismo_pid")
if window_box plasma-fortune "$artifacts/plasma-empty-bottom.png" >/dev/null; then
  "$build/kismo-fake-key" F1
  if read -r x y _ _ <<<"$(window_box plasma-information-box "$artifacts/plasma-fortune.png")" && [[ -n $x ]]; then
    caption=$(convert "$artifacts/plasma-information-box.png" -crop "1x1+$((x + 2))+$((y + 2))" -format '%[hex:u.p{0,0}]' info:)
    check "the information box has its caption ($caption at its corner)" test "$caption" = 303030
    check "the information box is no window of the task list ($(windows_of "$kismo_pid"))" \
      test -z "$(windows_of "$kismo_pid")"
    "$build/kismo-fake-key" Return
    box_gone() {
      "$here/kwin_call.py" screenshot /tmp/after-box.png &&
        [[ -z $(difference_box "$artifacts/plasma-fortune.png" /tmp/after-box.png) ]]
    }
    check "Return closes the box and the fortune stays" wait_until 20 box_gone
  else
    check "F1 shows the information box" false
  fi
else
  check "the fortune window is shown ($(cat /tmp/kismo.err))" false
fi
kill "$kismo_pid"
wait "$kismo_pid" 2>/dev/null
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
    check "the error box is a window captioned Kismo ($(windows_of "$box_pid"))" test "$(windows_of "$box_pid")" = Kismo
  else
    check "an error box is shown" false
  fi
  kill "$box_pid"
  wait "$box_pid" 2>/dev/null
else
  check "the panel moved to the top ($(xprop -root _NET_WORKAREA))" false
fi

# The panel on the sides: the work area's left or right edge is its inner edge.
work_area() { xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g'; }
for edge in left right; do
  "$here/kwin_call.py" plasma "panels().forEach(p => p.location = \"$edge\")"
  if [[ $edge == left ]]; then moved() { read -r l t w h <<<"$(work_area)"; ((l > 0 && t == 0 && h == 800)); }
  else moved() { read -r l t w h <<<"$(work_area)"; ((l == 0 && w < 1280 && h == 800)); }; fi
  if wait_until 30 moved; then
    sleep 2
    read -r l _ w _ <<<"$(work_area)"
    against_panel "$edge" "$([[ $edge == left ]] && echo "$l" || echo $((l + w)))" "plasma-panel-$edge"
  else
    check "the panel moved to the $edge edge ($(xprop -root _NET_WORKAREA))" false
  fi
done
finish "Plasma"
