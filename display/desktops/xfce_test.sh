#!/usr/bin/env bash
# XFCE on Xvfb: xfwm4 and xfce4-panel with its panel along the top edge
# (a task list on it). The fortune window sits flush under the
# panel, centred along it, above the windows and out of the task list.
# Screenshot in build/artifacts/desktops/xfce-panel-top.png.
#   xfce_test.sh BUILD_DIR
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/headless_session.sh"

start_x_server 1280x800x24 || exit 1

# The session bus the panel's settings daemon is started on.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" >/dev/null 2>&1 &
session_pids+=($!)
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
wait_until 30 test -S "$XDG_RUNTIME_DIR/bus" || { echo "no session bus" >&2; exit 1; }

# The panel's settings, as the user's xfconf keeps them.
mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
  </property>
</channel>
XML

xfwm4 --compositor=off --sm-client-disable >/tmp/xfwm4.log 2>&1 &
session_pids+=($!)
wait_until 30 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || { echo "xfwm4 did not start" >&2; exit 1; }
xfce4-panel --sm-client-disable >/tmp/panel.log 2>&1 &
session_pids+=($!)
work_area() { xprop -root _NET_WORKAREA | sed 's/.*= //' | awk -F', ' '{print $1, $2, $1 + $3, $2 + $4}'; }
top_reserved() { xprop -root _NET_WORKAREA | grep -q '= 0, [1-9][0-9]*, 1280, '; }
if ! wait_until 60 top_reserved; then
  echo "the panel reserved no top edge: $(work_area)" >&2
  cat /tmp/panel.log >&2
  exit 1
fi

read -r _ panel_bottom _ <<<"$(work_area)"

# A window of another program, raised, for the fortune window to stay above.
xclock -geometry 600x400+340+40 &
session_pids+=($!)
shown_window $! >/dev/null

/tmp/kismo/app/kismo -SP=AppBar >/tmp/kismo.out 2>/tmp/kismo.err &
kismo_pid=$!
session_pids+=("$kismo_pid")
under_the_panel() {
  local x y width height
  read -r x y width height <<<"$1"
  ((y == panel_bottom)) || { echo "not flush under the panel ($panel_bottom): $1"; return 1; }
  local centre=$((x + width / 2))
  ((centre >= 638 && centre <= 642)) || { echo "not centred along the panel: $1"; return 1; }
}
if window=$(shown_window "$kismo_pid"); then
  check "the window sits flush under the top panel, centred" under_the_panel "$(window_geometry "$window")"
  state=$(xprop -id "$window" _NET_WM_STATE)
  check "the window is above the others and out of the task list ($state)" \
    grep -q "_NET_WM_STATE_ABOVE.*_NET_WM_STATE_SKIP_TASKBAR\|_NET_WM_STATE_SKIP_TASKBAR.*_NET_WM_STATE_ABOVE" <<<"$state"
  check "the window is not decorated" grep -q "= 0, 0, 0, 0" <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS)"
  keep_screenshot root xfce-panel-top
  xdotool windowactivate "$window" 2>/dev/null; xdotool key --clearmodifiers q
  wait_for_exit "$kismo_pid"
  check "a key ends the program with 0 ($exit_status)" test "$exit_status" = 0
else
  check "the window is shown ($(cat /tmp/kismo.err))" false
fi
finish "XFCE"
