#!/usr/bin/env bash
# Two monitors side by side on one X screen (RandR monitors on Xvfb, under
# openbox), one of them primary with a panel along its bottom edge: the
# fortune window goes on the primary monitor, flush against its panel and
# centred along it, for the left one primary and for the right one.
# Screenshots in build/artifacts/desktops/two-monitors-*.png.
#   two_monitors_test.sh BUILD_DIR
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/headless_session.sh"

start_x_server 2560x1024x24 || exit 1
openbox --sm-disable >/dev/null 2>&1 &
session_pids+=($!)
wait_until 30 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || { echo "openbox did not start" >&2; exit 1; }

panel_height=40
work_area_bottom() { xprop -root _NET_WORKAREA | sed 's/.*= //' | awk -F', ' '{print $2 + $4}'; }

# panel_on LEFT: a window along the bottom of the monitor at LEFT that
# reserves that part of the bottom edge (a partial strut), as panels do.
panel_on() {
  local left=$1
  xclock -geometry "1280x$panel_height+$left+$((1024 - panel_height))" &
  panel_pid=$!
  session_pids+=("$panel_pid")
  local window
  window=$(shown_window "$panel_pid") || return 1
  xprop -id "$window" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL \
    "0, 0, 0, $panel_height, 0, 0, 0, 0, 0, 0, $left, $((left + 1279))"
  wait_until 20 bash -c "[[ \$(xprop -root _NET_WORKAREA | sed 's/.*= //' | awk -F', ' '{print \$2 + \$4}') == $((1024 - panel_height)) ]]"
}

# the window's geometry is against the panel and centred on the monitor at LEFT
on_monitor_against_panel() {
  local left=$1 x y width height
  read -r x y width height <<<"$2"
  ((x >= left && x + width <= left + 1280)) || { echo "not on the monitor at $left: $2"; return 1; }
  ((y + height == 1024 - panel_height)) || { echo "not against the panel: $2"; return 1; }
  local centre=$((x + width / 2 - left))
  ((centre >= 638 && centre <= 642)) || { echo "not centred on the monitor: $2"; return 1; }
}

for primary in left right; do
  if [[ $primary == left ]]; then left=0 names=("*LEFT" RIGHT); else left=1280 names=(LEFT "*RIGHT"); fi
  xrandr --delmonitor LEFT >/dev/null 2>&1
  xrandr --delmonitor RIGHT >/dev/null 2>&1
  xrandr --setmonitor "${names[0]}" 1280/338x1024/270+0+0 none
  xrandr --setmonitor "${names[1]}" 1280/338x1024/270+1280+0 none
  panel_on "$left" || { check "the panel on the $primary monitor reserves its edge" false; continue; }
  /tmp/kismo/app/kismo -SP=AppBar >/tmp/kismo.out 2>/tmp/kismo.err &
  kismo_pid=$!
  session_pids+=("$kismo_pid")
  if window=$(shown_window "$kismo_pid"); then
    check "the $primary monitor primary: the window is on it, against its panel" \
      on_monitor_against_panel "$left" "$(window_geometry "$window")"
    keep_screenshot root "two-monitors-$primary-primary"
    xdotool windowactivate "$window" 2>/dev/null; xdotool key --clearmodifiers q
    wait_for_exit "$kismo_pid"
    check "the program ends with 0 ($exit_status)" test "$exit_status" = 0
  else
    check "the window is shown ($(cat /tmp/kismo.err); $(ps -o stat=,wchan= -p "$kismo_pid"); $(xdotool search --pid "$kismo_pid"))" false
  fi
  kill "$panel_pid"
  wait "$panel_pid" 2>/dev/null
  wait_until 20 bash -c "xprop -root _NET_WORKAREA | grep -q '= 0, 0, 2560, 1024,'"
done
finish "two monitors"
