# A private X desktop for tests and benchmarks: Xvfb on a free display with
# the openbox window manager. Source it, then call start_desktop; everything
# it starts (and every pid added to desktop_pids) is stopped on exit.

source "$(dirname "${BASH_SOURCE[0]}")/../../testing/waiting.sh"

desktop_pids=()
desktop_dir=$(mktemp -d)

stop_desktop() {
  local pid
  for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do
    pid=${desktop_pids[i]}
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$desktop_dir"
}
trap stop_desktop EXIT
trap 'exit 143' INT TERM HUP

# Should the script die without its traps (SIGKILL from a timeout), a
# watchdog stops the X server and window manager it leaves behind.
watch_desktop() {
  local script=$$
  (
    while kill -0 "$script" 2>/dev/null; do sleep 1; done
    kill "$@" 2>/dev/null
  ) >/dev/null 2>&1 &
  desktop_pids+=($!)
}


window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# start_desktop [WIDTHxHEIGHT]: exports DISPLAY once the window manager runs
# (waiting long for either: a busy machine starts them slowly).
start_desktop() {
  local size=${1:-1024x768}
  local number_file=$desktop_dir/display
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  desktop_pids+=($!)
  wait_until 120 test -s "$number_file" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(head -n1 "$number_file")
  export XDG_RUNTIME_DIR=$desktop_dir/runtime
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  # Cache folders (openbox's log, Kismo's font cache) are the desktop's own,
  # not the user's.
  export XDG_CACHE_HOME=$desktop_dir/cache
  openbox --sm-disable >/dev/null 2>&1 &
  desktop_pids+=($!)
  watch_desktop "${desktop_pids[@]}"
  wait_until 120 window_manager_running || { echo "openbox did not start" >&2; return 1; }
}

# screenshot WINDOW FILE: the window as drawn, once its first paint is done.
screenshot() {
  sleep 0.3
  mkdir -p "$(dirname "$2")"
  import -window "$1" "$2"
}

# A log of the windows the window manager takes in, read from the X
# server's events instead of by looking now and then: the server queues
# every event for the log in order, so a window that lives only a moment is
# in it however busy the machine is. Start the log before the program and
# read it once window_log_synced says it has caught up.
window_log=""
window_log_pid=""
window_log_marks=0

start_window_log() {
  [[ -n $window_log_pid ]] && kill "$window_log_pid" 2>/dev/null
  window_log=$desktop_dir/windows.$((window_log_marks + 1)).log
  xev -root -event substructure -event property >"$window_log" 2>&1 &
  window_log_pid=$!
  desktop_pids+=("$window_log_pid")
  window_log_synced || { echo "the window log did not start" >&2; return 1; }
}

# window_log_synced: true once the log holds every event the server sent
# before the call. A property set on the root comes out after them; it is
# set again until it shows, since the log may not listen yet.
window_log_synced() {
  local mark=KISMO_TEST_MARK_$((++window_log_marks))
  wait_until 120 mark_window_log "$mark"
}
mark_window_log() {
  xprop -root -f "$1" 8s -set "$1" 1
  grep -qF "($1)" "$window_log"
}

# framed_windows: the windows the window manager framed since the log
# started, one id a line. A window going back to the root is not counted.
framed_windows() {
  awk '/^ReparentNotify/ {
         root = $NF; getline; window = $4; parent = $6
         sub(/,$/, "", root); sub(/,$/, "", window); sub(/,$/, "", parent)
         if (parent != root) print window
       }' "$window_log" | sort -u
}
