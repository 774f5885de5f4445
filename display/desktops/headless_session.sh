# Sourced first by the desktop tests, with $build set. The test re-runs itself in a mount,
# network and process namespace of its own, with a private /tmp (X and Wayland
# sockets, display numbers), its own loopback and its own HOME and XDG
# folders, so that several desktops run side by side and nothing reaches
# the user's files. Everything started into session_pids is stopped when
# the test ends. Needs root (the namespaces); skipped (77) without it.

if [[ -z ${KISMO_SESSION_TMP:-} ]]; then
  [[ $(id -u) -eq 0 ]] || { echo "a private namespace needs root: skipped"; exit 77; }
  session_tmp=$(mktemp -d)
  # A process namespace too: whatever the desktop started (services its
  # bus activated included) ends with the test.
  KISMO_SESSION_TMP=$session_tmp unshare -m -n -p --fork --mount-proc "$BASH" "$0" "$@"
  session_status=$?
  rm -rf "$session_tmp"
  exit $session_status
fi

# A checkout or build folder that itself lives in /tmp stays in reach: its
# top folder there is bound into the private /tmp before that covers /tmp.
keep_in_reach() {
  local path top
  for path in "$@"; do
    [[ $path == /tmp/* ]] || continue
    top=${path#/tmp/}
    top=${top%%/*}
    case $top in
      kismo | kismo.* | home | runtime | .X11-unix | .ICE-unix | *.log | display-number)
        echo "a tree in /tmp/$top meets a name the test session uses there" >&2
        return 1 ;;
    esac
    [[ -d $KISMO_SESSION_TMP/$top ]] && continue
    mkdir "$KISMO_SESSION_TMP/$top" && mount --rbind "/tmp/$top" "$KISMO_SESSION_TMP/$top" || return 1
  done
}
mount --make-rprivate / &&
  keep_in_reach "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)" "$build" &&
  mount --rbind "$KISMO_SESSION_TMP" /tmp || { echo "no private /tmp" >&2; exit 1; }
ip link set lo up
chmod 1777 /tmp
mkdir -m 1777 /tmp/.X11-unix /tmp/.ICE-unix
export HOME=/tmp/home
export XDG_RUNTIME_DIR=/tmp/runtime XDG_CONFIG_HOME=/tmp/home/.config XDG_CACHE_HOME=/tmp/home/.cache
export XDG_DATA_HOME=/tmp/home/.local/share XDG_STATE_HOME=/tmp/home/.local/state
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS KISMO_WINDOW_LAYER KISMO_PANEL_EDGE

session_dir=/tmp
source "$(dirname "${BASH_SOURCE[0]}")/../../testing/waiting.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../testing/checks.sh"

# The program folder of testing/kismo_app.sh in /tmp/kismo, both window
# plugins beside the program, settings for a window that waits for the
# user; $build is the build folder, $artifacts where screenshots go.
source "$(dirname "${BASH_SOURCE[0]}")/../../testing/kismo_app.sh"
artifacts=$build/artifacts/desktops
kismo_app_ready "$build" libkismo-x11.so && kismo_app_ready "$build" libkismo-wayland.so ||
  { echo "kismo, the server, regsvr, the index tool or a window plugin is missing" >&2; exit 1; }
make_kismo_app "$build" /tmp/kismo libkismo-x11.so mixed || { echo "the program folder could not be made" >&2; exit 1; }
cp "$build/libkismo-wayland.so" /tmp/kismo/app/
write_kismo_ini ShowPosition=Center AutoExit=0 FontName=Sans FontSize=12

session_pids=()
stop_session() {
  local i
  for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
    kill "${session_pids[i]}" 2>/dev/null
    kill -CONT "${session_pids[i]}" 2>/dev/null
    wait "${session_pids[i]}" 2>/dev/null
  done
  rm -rf "$work"
}
trap stop_session EXIT
trap 'exit 143' INT TERM HUP

# start_buses: a session bus and a stand-in system bus (Wayland desktops
# look for a login manager there), exported for the session.
start_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/$1" >/dev/null 2>&1 &
  session_pids+=($!)
  wait_until 30 test -S "$XDG_RUNTIME_DIR/$1"
}
start_buses() {
  start_bus system_bus && start_bus bus || return 1
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/system_bus
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
}

# start_x_server WIDTHxHEIGHTxDEPTH [Xvfb options...]: an X server on a
# display of its own; exports DISPLAY.
start_x_server() {
  local screen=$1
  shift
  local number_file=$session_dir/display-number
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$number_file" >"$session_dir/xvfb.log" 2>&1 &
  x_server_pid=$!
  session_pids+=("$x_server_pid")
  wait_until 30 test -s "$number_file" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(head -n1 "$number_file")
}

# window_geometry WINDOW: prints "X Y WIDTH HEIGHT".
window_geometry() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '{v[$1]=$2} END {print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}'
}

# shown_window PID: the last visible window of the process, once there is
# one (30 seconds at most).
shown_window() {
  wait_until 30 xdotool search --onlyvisible --pid "$1" || return 1
  xdotool search --onlyvisible --pid "$1" | tail -n1
}

# keep_screenshot WINDOW NAME: the window (or "root") as a PNG in
# $artifacts (build/artifacts/desktops/).
keep_screenshot() {
  mkdir -p "$artifacts"
  import -window "$1" "$artifacts/$2.png" 2>/dev/null
}
