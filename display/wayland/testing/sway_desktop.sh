# A private Wayland desktop for tests and benchmarks: sway on its headless
# back end with a bar on the bottom edge. Source it, then call
# start_sway_desktop; everything it starts is stopped when the script exits.
#
# sway refuses to run as root, so under root (as on CI) the compositor runs
# as the unprivileged user `nobody`; the clients stay as they are (root may
# use the user's socket). Everything sway reads lies in a folder of its own
# that the user can read, apart from the build folder.

source "$(dirname "${BASH_SOURCE[0]}")/../../../testing/waiting.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../../testing/screen_difference.sh"

sway_dir=$(mktemp -d)
chmod 755 "$sway_dir"
sway_pids=()

stop_sway_desktop() {
  local pid
  for pid in "${sway_pids[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$sway_dir"
}
trap stop_sway_desktop EXIT
trap 'exit 143' INT TERM HUP


# The user the compositor runs as: ourselves, or `nobody` when we are root.
sway_user_prefix() {
  if [[ $(id -u) -eq 0 ]]; then
    echo "setpriv --reuid=nobody --regid=nogroup --clear-groups --"
  fi
}

write_sway_config() {
  local size=$1 bar_edge=$2
  cat >"$sway_dir/config" <<CONFIG
output HEADLESS-1 resolution $size position 0 0 bg #204060 solid_color
default_border none
default_floating_border none
focus_follows_mouse no
seat * hide_cursor 1
bar {
  position $bar_edge
  tray_output none
  status_command echo ready; exec sleep 100000
  colors {
    background #000000
    statusline #ffffff
  }
}
CONFIG
  chmod 644 "$sway_dir/config"
}

# start_sway_desktop [WIDTHxHEIGHT [BAR_EDGE]]: exports WAYLAND_DISPLAY,
# XDG_RUNTIME_DIR and SWAYSOCK once sway runs and its bar (at the bottom
# unless BAR_EDGE is top) is drawn. Called again, it first stops the sway
# it started before.
start_sway_desktop() {
  local size=${1:-1024x768}
  if [[ -n ${sway_compositor_pid:-} ]]; then
    kill "$sway_compositor_pid" 2>/dev/null && wait "$sway_compositor_pid" 2>/dev/null
  fi
  write_sway_config "$size" "${2:-bottom}"
  local runtime=$sway_dir/runtime
  rm -rf "$runtime"
  mkdir -m 700 "$runtime"
  [[ $(id -u) -eq 0 ]] && chown nobody:nogroup "$runtime"
  env -i PATH="$PATH" HOME="$sway_dir" XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    $(sway_user_prefix) sway -c "$sway_dir/config" >"$sway_dir/sway.log" 2>&1 &
  sway_compositor_pid=$!
  sway_pids+=($!)
  export XDG_RUNTIME_DIR=$runtime
  # The clients' cache (Kismo's font cache) is the desktop's own.
  export XDG_CACHE_HOME=$sway_dir/cache
  unset DISPLAY
  wait_until 20 compgen -G "$runtime/wayland-*.lock" ||
    { echo "sway did not start:" >&2; cat "$sway_dir/sway.log" >&2; return 1; }
  local lock
  lock=$(compgen -G "$runtime/wayland-*.lock" | head -n1)
  export WAYLAND_DISPLAY=$(basename "$lock" .lock)
  export SWAYSOCK
  wait_until 20 compgen -G "$runtime/sway-ipc.*.sock" || return 1
  SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*.sock" | head -n1)
  wait_until 20 swaymsg -t get_bar_config || return 1
  # The bar is up once its status text is on the screen.
  sleep 1
}

# sway_screenshot FILE: the whole output as shown now.
sway_screenshot() {
  mkdir -p "$(dirname "$1")"
  grim "$1"
}

# window_geometry EMPTY SHOT: the box, as WIDTHxHEIGHT+X+Y, of the pixels in
# which SHOT differs from the EMPTY desktop; nothing when none differ.
window_geometry() { difference_box "$@"; }
