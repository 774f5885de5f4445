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

# start_desktop [WIDTHxHEIGHT]: exports DISPLAY once the window manager runs.
start_desktop() {
  local size=${1:-1024x768}
  local number_file=$desktop_dir/display
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  desktop_pids+=($!)
  wait_until 20 test -s "$number_file" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(head -n1 "$number_file")
  export XDG_RUNTIME_DIR=$desktop_dir/runtime
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  # Cache folders (openbox's log, Kismo's font cache) are the desktop's own,
  # not the user's.
  export XDG_CACHE_HOME=$desktop_dir/cache
  openbox --sm-disable >/dev/null 2>&1 &
  desktop_pids+=($!)
  watch_desktop "${desktop_pids[@]}"
  wait_until 20 window_manager_running || { echo "openbox did not start" >&2; return 1; }
}

# screenshot WINDOW FILE: the window as drawn, once its first paint is done.
screenshot() {
  sleep 0.3
  mkdir -p "$(dirname "$2")"
  import -window "$1" "$2"
}
