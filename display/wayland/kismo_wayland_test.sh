#!/usr/bin/env bash
# build/kismo end to end on a real Wayland desktop: sway on its headless
# back end with a bar on the bottom edge. The fortune window is a layer
# surface, which sway lists nowhere, so its place is read from screenshots
# against one of the empty desktop; keys come from wtype, clicks from our
# virtual-pointer client. Screenshots stay in BUILD_DIR/artifacts/.
#   kismo_wayland_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/testing/sway_desktop.sh"
source "$here/testing/kismo_wayland_app.sh"

source "$here/../../testing/verdicts.sh"

artifacts=$build/artifacts/wayland
mkdir -p "$artifacts"
make_wayland_app "$build" "$sway_dir/kismo" || { echo "the program folder could not be made" >&2; exit 1; }
app=$sway_dir/kismo/app
last=$app/LastFort.txt

screen_width=1024
screen_height=768
start_sway_desktop "${screen_width}x${screen_height}" || exit 1
sway_screenshot "$artifacts/empty-desktop.png"
# The bar is what differs from a plain desktop; the work area ends at its top.
convert -size "${screen_width}x${screen_height}" xc:'#204060' "$sway_dir/plain.png"
read -r _ bar_top _ _ <<<"$(box_numbers "$(window_geometry "$sway_dir/plain.png" "$artifacts/empty-desktop.png")")"
((bar_top > screen_height / 2 && bar_top < screen_height)) || fail "no bar at the bottom: its top at $bar_top"

kismo_pid=
start_kismo() {
  "$app/kismo" "$@" >"$sway_dir/kismo.out" 2>"$sway_dir/kismo.err" &
  kismo_pid=$!
  sway_pids=("$kismo_pid" "${sway_pids[@]}")
}

# Waits for the program to end and sets kismo_status to its exit status.
await_exit() {
  wait_for_exit "$kismo_pid" "${1:-20}"
  kismo_status=$exit_status
}

# shown_window NAME [BASE]: waits until the screen differs from BASE (the
# empty desktop by default), keeps the screenshot as NAME.png and prints the
# box of the difference as X Y RIGHT BOTTOM.
shown_window() {
  local shot=$artifacts/$1.png base=${2:-$artifacts/empty-desktop.png} box=
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    sway_screenshot "$shot"
    box=$(window_geometry "$base" "$shot")
    [[ -n $box ]] && break
    sleep 0.1
  done
  [[ -n $box ]] || return 1
  # One more look once the first frame has surely settled.
  sleep 0.2
  sway_screenshot "$shot"
  box_numbers "$(window_geometry "$base" "$shot")"
}

# views_of PID: the windows sway manages for the process (what task lists show).
views_of() {
  swaymsg -t get_tree | grep -c "\"pid\": $1,"
}

# --- APPBAR: flush against the bar's top edge, centred along it ----------
write_wayland_ini AppBar
start_kismo -UFF=mixed
if read -r x y right bottom <<<"$(shown_window appbar)" && [[ -n $x ]]; then
  width=$((right - x))
  ((bottom == bar_top)) || fail "APPBAR: bottom edge at $bottom, the bar starts at $bar_top"
  ((x + right - screen_width <= 1 && screen_width - x - right <= 1)) || fail "APPBAR: not centred: $x..$right"
  [[ $(views_of "$kismo_pid") == 0 ]] || fail "the fortune window is listed as a window of the desktop"

  # A right click shows another fortune and writes the last-fortune file anew.
  rm -f "$last"
  "$build/kismo-pointer-click" $(((x + right) / 2)) $(((y + bottom) / 2)) right || fail "the pointer client failed"
  wait_until 20 grep -qE 'Fish|Tom|third' "$last" ||
    fail "after the right click the last-fortune file holds no fortune of its database: $(head -c 200 "$last" 2>&1)"
  shown_window after-right-click >/dev/null || fail "no window after the right click"

  # F1 shows the information box over the fortune: a popup with a caption
  # of its own, which sway lists nowhere (no task list shows it); Return
  # closes it and the fortune window stays as it was.
  wtype -s 1200 -P F1 -p F1
  if read -r bx by _ _ <<<"$(shown_window information-box "$artifacts/after-right-click.png")" && [[ -n $bx ]]; then
    [[ $(views_of "$kismo_pid") == 0 ]] || fail "the information box is listed as a window of the desktop"
    caption=$(convert "$artifacts/information-box.png" -alpha off -crop "1x1+$((bx + 2))+$((by + 2))" -format '%[hex:u.p{0,0}]' info:)
    [[ $caption == 303030 ]] || fail "the information box has no caption of its own: $caption at its corner"
    wtype -s 1200 -P Return -p Return
    box_gone() {
      sway_screenshot "$artifacts/after-box.png"
      [[ -z $(window_geometry "$artifacts/after-right-click.png" "$artifacts/after-box.png") ]]
    }
    wait_until 20 box_gone || fail "Return did not close the box, or the fortune window changed"
  else
    fail "F1 showed no information box"
  fi

  # A key ends the program with status 0.
  wtype -s 1200 q
  await_exit
  [[ $kismo_status == 0 ]] || fail "a key ended the program with status $kismo_status"
else
  fail "APPBAR: no fortune window: $(cat "$sway_dir/kismo.err")"
fi
ended "$kismo_pid" || kill "$kismo_pid"

# --- CENTER: in the middle of the area the bar leaves --------------------
write_wayland_ini Center
start_kismo -UFF=one
if read -r x y right bottom <<<"$(shown_window center)" && [[ -n $x ]]; then
  ((x + right - screen_width <= 1 && screen_width - x - right <= 1)) || fail "CENTER: not centred across: $x..$right"
  ((y + bottom - bar_top <= 1 && bar_top - y - bottom <= 1)) || fail "CENTER: not centred down: $y..$bottom"
  center_box="$x $y $right $bottom"
  kill "$kismo_pid"
else
  fail "CENTER: no fortune window: $(cat "$sway_dir/kismo.err")"
fi
await_exit

# --- random: somewhere inside the output, clear of the bar ----------------
write_wayland_ini Anywhere
for run in 1 2 3; do
  start_kismo -UFF=mixed
  if read -r x y right bottom <<<"$(shown_window random-$run)" && [[ -n $x ]]; then
    ((x >= 0 && y >= 0 && right <= screen_width && bottom <= bar_top)) ||
      fail "random: $x,$y..$right,$bottom is not inside the output above the bar"
    kill "$kismo_pid"
  else
    fail "random: no fortune window: $(cat "$sway_dir/kismo.err")"
  fi
  await_exit
done

# --- a fortune taller than the screen: as tall as the area the bar leaves,
# and the wheel scrolls it ---------------------------------------------------
write_wayland_ini AppBar
start_kismo -UFF=long
if read -r x y right bottom <<<"$(shown_window tall-fortune)" && [[ -n $x ]]; then
  ((y == 0 && bottom == bar_top)) || fail "a tall fortune spans $y..$bottom, the area above the bar 0..$bar_top"
  "$build/kismo-pointer-click" $(((x + right) / 2)) $(((y + bottom) / 2)) wheel-down || fail "the pointer client failed"
  scrolled() {
    sway_screenshot "$artifacts/tall-fortune-scrolled.png"
    [[ $(compare -metric AE "$artifacts/tall-fortune.png" "$artifacts/tall-fortune-scrolled.png" null: 2>&1) != 0 ]]
  }
  wait_until 10 scrolled || fail "the wheel did not scroll the tall fortune"
  wtype -s 1200 q
  await_exit
  [[ $kismo_status == 0 ]] || fail "a key ended the tall fortune with status $kismo_status"
else
  fail "no window for a tall fortune: $(cat "$sway_dir/kismo.err")"
fi
ended "$kismo_pid" || kill "$kismo_pid"

# --- AutoExit: the window closes itself on the seventh tick ----------------
write_wayland_ini Center 1
started=$SECONDS
start_kismo -UFF=one
if shown_window auto-exit >/dev/null; then
  await_exit 30
  [[ $kismo_status == 0 ]] || fail "AutoExit ended with status $kismo_status"
  ((SECONDS - started >= 5)) || fail "AutoExit closed the window after $((SECONDS - started)) s"
else
  fail "no window with AutoExit on"
fi

# --- above a focused floating window --------------------------------------
# An error box of another kismo (no fortune directory) is an ordinary
# floating window in the middle of the screen, and it has the focus.
if [[ -n ${center_box:-} ]]; then
  write_wayland_ini Center
  "$app/kismo" -FD= >/dev/null 2>&1 &
  box_pid=$!
  sway_pids=("$box_pid" "${sway_pids[@]}")
  if wait_until 20 bash -c "swaymsg -t get_tree | grep -q '\"pid\": $box_pid,'"; then
    sleep 0.3
    sway_screenshot "$artifacts/floating-window.png"
    start_kismo -UFF=one
    if read -r x y right bottom <<<"$(shown_window above-floating-window "$artifacts/floating-window.png")" &&
      [[ -n $x ]]; then
      # Every pixel of the fortune window is as it is on an empty desktop.
      w=$((right - x)) h=$((bottom - y))
      convert "$artifacts/above-floating-window.png" -crop "${w}x${h}+$x+$y" +repage "$sway_dir/a.png"
      convert "$artifacts/center.png" -crop "${w}x${h}+$x+$y" +repage "$sway_dir/b.png"
      [[ "$x $y $right $bottom" == "$center_box" ]] || fail "over a window the fortune moved: $x $y $right $bottom"
      [[ $(compare -metric AE "$sway_dir/a.png" "$sway_dir/b.png" null: 2>&1) == 0 ]] ||
        fail "the floating window covers part of the fortune window"
      kill "$kismo_pid"
    else
      fail "no fortune window over the floating one"
    fi
    await_exit
  else
    fail "the floating window did not appear"
  fi
  kill "$box_pid" 2>/dev/null
fi

# --- an output at scale 2: the text at twice the pixels, against the bar --
if [[ -n ${center_box:-} ]]; then
  read -r x y right bottom <<<"$center_box"
  width1=$((right - x)) height1=$((bottom - y))
  swaymsg output HEADLESS-1 scale 2 >/dev/null
  sleep 1  # the bar draws itself anew
  sway_screenshot "$artifacts/empty-desktop-scale-2.png"
  read -r _ bar_top _ _ <<<"$(box_numbers "$(window_geometry "$sway_dir/plain.png" "$artifacts/empty-desktop-scale-2.png")")"
  write_wayland_ini AppBar
  start_kismo -UFF=one
  if read -r x y right bottom <<<"$(shown_window appbar-scale-2 "$artifacts/empty-desktop-scale-2.png")" &&
    [[ -n $x ]]; then
    width=$((right - x)) height=$((bottom - y))
    # The frame stays a few pixels; the text doubles.
    ((width * 10 >= width1 * 18 && width * 10 <= width1 * 22)) || fail "scale 2: $width pixels wide, $width1 at scale 1"
    ((height * 10 >= height1 * 18 && height * 10 <= height1 * 22)) || fail "scale 2: $height pixels high, $height1 at scale 1"
    ((bottom == bar_top)) || fail "scale 2: bottom edge at $bottom, the bar starts at $bar_top"
    ((x + right - screen_width <= 2 && screen_width - x - right <= 2)) || fail "scale 2: not centred: $x..$right"
    kill "$kismo_pid"
  else
    fail "scale 2: no fortune window: $(cat "$sway_dir/kismo.err")"
  fi
  await_exit
fi

# --- the choice of window layer ---------------------------------------------
# Forced to X11 with no X display, or on a Wayland display that does not
# answer, the program shows no window and prints the fortune instead.
write_wayland_ini Center
for case in "KISMO_WINDOW_LAYER=x11" "WAYLAND_DISPLAY=wayland-nowhere"; do
  if env "$case" timeout 20 "$app/kismo" -UFF=one >"$sway_dir/console.out" 2>&1; then
    grep -q "The only fortune here" "$sway_dir/console.out" ||
      fail "$case: no fortune on standard output: $(cat "$sway_dir/console.out")"
  else
    fail "$case: the program failed: $(cat "$sway_dir/console.out")"
  fi
done

# --- a bar on the top edge, named by KISMO_PANEL_EDGE ----------------------
start_sway_desktop "${screen_width}x${screen_height}" top || exit 1
top_empty=$artifacts/empty-desktop-top-bar.png
sway_screenshot "$top_empty"
read -r _ _ _ bar_bottom <<<"$(box_numbers "$(window_geometry "$sway_dir/plain.png" "$top_empty")")"
((bar_bottom > 0 && bar_bottom < screen_height / 2)) || fail "no bar at the top: it ends at $bar_bottom"
export KISMO_PANEL_EDGE=top
write_wayland_ini AppBar
start_kismo -UFF=one
if read -r x y right bottom <<<"$(shown_window top-bar-appbar "$top_empty")" && [[ -n $x ]]; then
  ((y == bar_bottom)) || fail "APPBAR under a top bar: top edge at $y, the bar ends at $bar_bottom"
  ((x + right - screen_width <= 1 && screen_width - x - right <= 1)) || fail "APPBAR under a top bar: not centred: $x..$right"
  kill "$kismo_pid"
else
  fail "APPBAR under a top bar: no fortune window: $(cat "$sway_dir/kismo.err")"
fi
await_exit
write_wayland_ini Anywhere
for run in 1 2; do
  start_kismo -UFF=mixed
  if read -r x y right bottom <<<"$(shown_window top-bar-random-$run "$top_empty")" && [[ -n $x ]]; then
    ((x >= 0 && y >= bar_bottom && right <= screen_width && bottom <= screen_height)) ||
      fail "random under a top bar: $x,$y..$right,$bottom is not inside the area below the bar"
    kill "$kismo_pid"
  else
    fail "random under a top bar: no fortune window: $(cat "$sway_dir/kismo.err")"
  fi
  await_exit
done
unset KISMO_PANEL_EDGE

finish "Wayland window"
