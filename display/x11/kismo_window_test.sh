#!/usr/bin/env bash
# build/kismo end to end on a real X desktop (Xvfb and openbox): the fortune
# window from a real database through the registered server, driven with
# xdotool and checked with xprop. Skipped (status 77) until the program, the
# server and the registration tool are built.
#   kismo_window_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../testing/kismo_app.sh"
kismo_app_ready "$build" libkismo-x11.so ||
  { echo "kismo, the server, regsvr or kismo-fortune-index is missing: skipped"; exit 77; }
source "$here/xvfb_desktop.sh"

source "$here/../../testing/verdicts.sh"

# How long to wait for any state the test expects: generous, so that a busy
# machine only makes the test slower, never fail.
patience=120

# A program folder of its own with the window plugin beside the program,
# its own registry and a database of three fortunes.
make_kismo_app "$build" "$desktop_dir" libkismo-x11.so mixed ||
  { echo "the program folder could not be made" >&2; exit 1; }
app=$desktop_dir/app
last=$app/LastFort.txt
write_ini() { write_kismo_ini ShowPosition=Center "AutoExit=$1" FontName=Sans FontSize=12; }

start_kismo() {
  "$app/kismo" "$@" >"$desktop_dir/kismo.out" 2>"$desktop_dir/kismo.err" &
  kismo_pid=$!
  desktop_pids+=("$kismo_pid")
}

visible_windows() { xdotool search --onlyvisible --pid "$kismo_pid" 2>/dev/null; }

# Waits for a visible window of the program other than $1; prints its id.
next_window() {
  wait_until "$patience" bash -c "xdotool search --onlyvisible --pid $kismo_pid | grep -vx '${1:-none}'" || return 1
  visible_windows | grep -vx "${1:-none}" | tail -n1
}

# Waits for the program to end and sets kismo_status to its exit status.
await_exit() {
  wait_for_exit "$kismo_pid" "$patience"
  kismo_status=$exit_status
}

geometry() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '{v[$1]=$2} END {print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}'
}

# The size kismo-window-check gives the same text in the same font.
check_size_of() {
  local text=$1
  "$build/kismo-window-check" --text-file=<(printf '%s' "$text") >"$desktop_dir/check.out" 2>&1 &
  local pid=$!
  desktop_pids+=("$pid")
  wait_until "$patience" xdotool search --onlyvisible --pid "$pid"
  geometry "$(xdotool search --onlyvisible --pid "$pid" | tail -n1)" | awk '{print $3, $4}'
  xdotool key --clearmodifiers q
  wait_until "$patience" ended "$pid"
}

screen_width=1024
screen_height=768
start_desktop "${screen_width}x${screen_height}" || exit 1

# The window: no decorations, stay-on-top, no taskbar entry, sized to the
# fortune, centred; F1 shows the box and leaves it; a right click writes a
# new fortune and shows a new window; a key ends the program with status 0.
write_ini 0
start_kismo
if window=$(next_window); then
  state=$(xprop -id "$window" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_ABOVE* ]] || fail "not stay-on-top: $state"
  [[ $state == *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "has a taskbar entry: $state"
  [[ $(xprop -id "$window" _NET_FRAME_EXTENTS) == *"= 0, 0, 0, 0" ]] || fail "decorated by the window manager"
  icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
  [[ $icons == "Icon (16 x 16) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) " ]] || fail "icons: $icons"
  mkdir -p "$build/artifacts"
  screenshot "$window" "$build/artifacts/kismo-window.png"

  read -r x y width height <<<"$(geometry "$window")"
  ((x * 2 - (screen_width - width) <= 1 && (screen_width - width) - x * 2 <= 1)) || fail "not centred: x=$x width=$width"
  ((y * 2 - (screen_height - height) <= 1 && (screen_height - height) - y * 2 <= 1)) || fail "not centred: y=$y height=$height"
  fortune=$(sed 's/\r$//' "$last")
  [[ -n $fortune ]] || fail "no last-fortune file"
  [[ $(check_size_of "$fortune") == "$width $height" ]] || fail "size $width x $height is not that of the text"

  xdotool windowactivate --sync "$window" key --clearmodifiers F1
  # The box is the other window titled "Kismo".
  boxes() { xdotool search --onlyvisible --name '^Kismo$' | grep -vx "$window"; }
  if wait_until "$patience" boxes; then
    box=$(boxes | head -n1)
    screenshot "$box" "$build/artifacts/kismo-information-box.png"
    # It belongs to the fortune window: kept with it, no task bar entry of its own, our icon.
    [[ $(xprop -id "$box" WM_TRANSIENT_FOR) == *"window id # $(printf '0x%x' "$window")" ]] ||
      fail "the box is not transient for the window: $(xprop -id "$box" WM_TRANSIENT_FOR)"
    [[ $(xprop -id "$box" _NET_WM_STATE) == *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "the box has a task bar entry"
    [[ $(xprop -id "$box" _NET_WM_ICON) == *"Icon (16 x 16)"* ]] || fail "the box has no icon"
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    wait_until "$patience" bash -c "! xdotool search --onlyvisible --name '^Kismo\$' | grep -vqx $window" || fail "the box did not close"
  else
    fail "F1 showed no information box"
  fi
  visible_windows | grep -qx "$window" || fail "F1 closed the window"

  rm -f "$last"
  xdotool mousemove --window "$window" 2 2 click 3
  if second=$(next_window "$window"); then
    wait_until "$patience" test -s "$last" || fail "the right click wrote no last-fortune file"
    grep -qE 'Fish|Tom|third' "$last" || fail "the last-fortune file holds no fortune: $(cat "$last")"
    xdotool windowactivate --sync "$second" key --clearmodifiers Escape
    await_exit
    [[ $kismo_status == 0 ]] || fail "a key ended the program with status $kismo_status"
  else
    fail "a right click showed no new window"
  fi
else
  fail "no fortune window: $(cat "$desktop_dir/kismo.err")"
fi

# A colour that does not convert stops the program when a window is to be
# shown: a critical box says so, and no fortune is shown or saved.
write_ini 0
rm -f "$last"
start_kismo -FC=red
if box=$(next_window); then
  [[ $(xprop -id "$box" _NET_WM_WINDOW_TYPE) == *_NET_WM_WINDOW_TYPE_DIALOG* ]] ||
    fail "a bad colour showed something else than a box: $(xprop -id "$box" _NET_WM_WINDOW_TYPE)"
  screenshot "$box" "$build/artifacts/kismo-bad-colour.png"
  xdotool windowactivate --sync "$box" key --clearmodifiers Return
  await_exit
  [[ $kismo_status == 1 ]] || fail "a bad colour ended the program with status $kismo_status"
  [[ ! -e $last ]] || fail "a bad colour saved a fortune"
else
  fail "a bad colour showed no box"
fi

# With AutoExit on, the window closes itself (a countdown of 6: tick 7)
# and the program ends with status 0. The window is seen in the window log,
# which misses no window however briefly it lives; no input reaches it.
write_ini 1
start_window_log || fail "no window log"
start_kismo
await_exit
[[ $kismo_status == 0 ]] || fail "AutoExit ended with status $kismo_status: $(cat "$desktop_dir/kismo.err")"
[[ ! -s $desktop_dir/kismo.out ]] || fail "the fortune went to standard output, not to a window"
window_log_synced || fail "the window log did not catch up"
[[ $(framed_windows | wc -l) == 1 ]] || fail "no window with AutoExit on: $(framed_windows)"

finish "kismo window"
