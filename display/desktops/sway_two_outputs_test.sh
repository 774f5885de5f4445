#!/usr/bin/env bash
# sway with two outputs side by side, a bar on each: the compositor puts
# the fortune window on the output the user works on, flush against that
# output's bar and centred along it; the other output stays as it was.
# Screenshots in build/artifacts/desktops/sway-two-outputs-*.png.
#   sway_two_outputs_test.sh BUILD_DIR
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../wayland/testing/sway_desktop.sh"
source "$here/../wayland/testing/kismo_wayland_app.sh"
source "$here/../../testing/checks.sh"
trap 'stop_sway_desktop; rm -rf "$work"' EXIT

artifacts=$build/artifacts/desktops
mkdir -p "$artifacts"
make_wayland_app "$build" "$sway_dir/kismo" || { echo "the program folder could not be made" >&2; exit 1; }
write_wayland_ini AppBar
start_sway_desktop 1024x768 || exit 1
swaymsg create_output >/dev/null
swaymsg output HEADLESS-2 resolution 1024x768 position 1024 0 bg '#204060' solid_color >/dev/null
wait_until 20 bash -c "swaymsg -t get_outputs | grep -q HEADLESS-2" || { echo "no second output" >&2; exit 1; }
sleep 1  # the second bar is drawn

# shot OUTPUT FILE: that output alone as it is now.
shot() { grim -o "$1" "$2"; }

for focused in HEADLESS-2 HEADLESS-1; do
  other=HEADLESS-1
  [[ $focused == HEADLESS-1 ]] && other=HEADLESS-2
  swaymsg focus output "$focused" >/dev/null
  shot "$focused" "$sway_dir/empty-focused.png"
  shot "$other" "$sway_dir/empty-other.png"
  convert -size 1024x768 xc:'#204060' "$sway_dir/plain.png"
  read -r _ bar_top _ _ <<<"$(box_numbers "$(window_geometry "$sway_dir/plain.png" "$sway_dir/empty-focused.png")")"
  "$sway_dir/kismo/app/kismo" -UFF=one >"$sway_dir/kismo.out" 2>"$sway_dir/kismo.err" &
  kismo_pid=$!
  sway_pids=("$kismo_pid" "${sway_pids[@]}")
  box=
  deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)) && [[ -z $box ]]; do
    shot "$focused" "$artifacts/sway-two-outputs-$focused-focused.png"
    box=$(window_geometry "$sway_dir/empty-focused.png" "$artifacts/sway-two-outputs-$focused-focused.png")
    sleep 0.1
  done
  if read -r x y right bottom <<<"$(box_numbers "$box")" && [[ -n $x ]]; then
    check "$focused focused: against its bar ($bottom, the bar at $bar_top)" test "$bottom" = "$bar_top"
    check "$focused focused: centred along its bar ($x..$right)" test $((x + right - 1024)) -ge -1 -a $((x + right - 1024)) -le 1
  else
    check "$focused focused: the window is on it ($(cat "$sway_dir/kismo.err"))" false
  fi
  shot "$other" "$sway_dir/now-other.png"
  check "$focused focused: $other stays as it was" test -z "$(window_geometry "$sway_dir/empty-other.png" "$sway_dir/now-other.png")"
  kill "$kismo_pid"
  wait "$kismo_pid" 2>/dev/null
  check "nothing on standard error ($(cat "$sway_dir/kismo.err"))" test ! -s "$sway_dir/kismo.err"
done
finish "sway with two outputs"
