#!/usr/bin/env bash
# The fortune window against real panels (tint2 on each edge of an Xvfb
# screen under openbox) and the fit rule on small and large screens: a text
# too wide or too tall for the work area is wrapped and limited to it, and
# the wheel scrolls the rest. Leaves screenshots of Latin, CJK, Hebrew and
# Arabic, and emoji text in build/artifacts/.
#   panel_and_fit_test.sh BUILD_DIR WIDTHxHEIGHT
set -uo pipefail
build=$(cd "$1" && pwd)
screen_size=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_desktop.sh"
mkdir -p "$build/artifacts"

source "$here/../../testing/verdicts.sh"

geometry() {  # prints "X Y WIDTH HEIGHT" of window $1
  xdotool getwindowgeometry --shell "$1" | awk -F= '{v[$1]=$2} END {print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}'
}

work_area() {  # prints "LEFT TOP RIGHT BOTTOM" of the current desktop's work area
  xprop -root _NET_WORKAREA | sed 's/.*= //' | awk -F', ' '{print $1, $2, $1 + $3, $2 + $4}'
}

# show NAME ARGS...: shows a text through kismo-window-check; sets
# shown_pid and shown_window once it is mapped.
show() {
  local name=$1
  shift
  "$build/kismo-window-check" "$@" >"$desktop_dir/$name.out" 2>&1 &
  shown_pid=$!
  desktop_pids+=("$shown_pid")
  wait_until 20 xdotool search --onlyvisible --pid "$shown_pid" --class kismo || { shown_window=; return 1; }
  shown_window=$(xdotool search --onlyvisible --pid "$shown_pid" --class kismo | tail -n1)
}

close_shown() {
  kill "$shown_pid" 2>/dev/null
  wait "$shown_pid" 2>/dev/null
}

# panel EDGE: a tint2 panel on that edge (none: no panel); waits until the
# work area says so.
panel_pid=
panel() {
  [[ -n $panel_pid ]] && { kill "$panel_pid"; wait "$panel_pid" 2>/dev/null; panel_pid=; }
  local position size
  case $1 in
    bottom | top) position="$1 center horizontal" size="100% 30" ;;
    left | right) position="center $1 vertical" size="100% 40" ;;
    none)
      wait_until 20 bash -c "xprop -root _NET_WORKAREA | grep -q '= 0, 0, $screen_width, $screen_height,'"
      return
      ;;
  esac
  printf 'panel_items = T\npanel_size = %s\npanel_position = %s\nstrut_policy = follow_size\n' \
    "$size" "$position" >"$desktop_dir/tint2rc"
  tint2 -c "$desktop_dir/tint2rc" >/dev/null 2>&1 &
  panel_pid=$!
  desktop_pids+=("$panel_pid")
  wait_until 20 bash -c "! xprop -root _NET_WORKAREA | grep -q '= 0, 0, $screen_width, $screen_height,'" ||
    fail "the $1 panel reserved nothing"
}

inside_work_area() {  # X Y WIDTH HEIGHT
  read -r wl wt wr wb <<<"$(work_area)"
  (($1 >= wl && $2 >= wt && $1 + $3 <= wr && $2 + $4 <= wb))
}

screen_width=${screen_size%x*}
screen_height=${screen_size#*x}
start_desktop "${screen_width}x${screen_height}" || exit 1

# Against the panel: its inner edge, centred along it; with none, on the
# screen's bottom edge.
for edge in none bottom top left right; do
  panel "$edge"
  show "appbar-$edge" --text='Against the panel' --mode=AppBar || { fail "$edge: no window"; continue; }
  read -r x y width height <<<"$(geometry "$shown_window")"
  read -r wl wt wr wb <<<"$(work_area)"
  centred_x=$(((screen_width - width) / 2)) centred_y=$(((screen_height - height) / 2))
  case $edge in
    none | bottom) ((y + height == wb && x - centred_x <= 1 && centred_x - x <= 1)) || fail "$edge: at $x,$y" ;;
    top) ((y == wt && x - centred_x <= 1 && centred_x - x <= 1)) || fail "$edge: at $x,$y" ;;
    left) ((x == wl && y - centred_y <= 1 && centred_y - y <= 1)) || fail "$edge: at $x,$y" ;;
    right) ((x + width == wr && y - centred_y <= 1 && centred_y - y <= 1)) || fail "$edge: at $x,$y" ;;
  esac
  close_shown
done

# The texts that do not fit.
{ for i in $(seq 39); do echo "Line $i of a fortune of thirty-nine lines, every one of them worth reading"; done; } \
  >"$desktop_dir/lines39"
{ for i in $(seq 300); do echo "Line $i of three hundred"; done; } >"$desktop_dir/lines300"
{ for i in $(seq 460); do printf 'word%05d ' "$i"; done; } | head -c 4600 >"$desktop_dir/line4600"
{ printf 'A word of three hundred letters: '; printf 'x%.0s' {1..300}; printf ' and after it\n'; } >"$desktop_dir/word300"

fit_cases() {  # FILE SIZE: the window inside the work area in every placement mode
  local file=$1 size=$2 mode
  for mode in CENTER AppBar random; do
    show "fit-$file-$mode" --text-file="$desktop_dir/$file" --size="$size" --mode="$mode" ||
      { fail "$file ($mode): no window"; continue; }
    read -r x y width height <<<"$(geometry "$shown_window")"
    inside_work_area "$x" "$y" "$width" "$height" ||
      fail "${screen_width}x$screen_height $file ($mode): $width x $height at $x,$y leaves the work area $(work_area)"
    close_shown
  done
}

panel bottom
fit_cases lines39 20
fit_cases lines300 12
fit_cases line4600 12
fit_cases word300 12
fit_cases word300 32767

# The wheel scrolls a window the work area limits; the picture changes.
show wheel --text-file="$desktop_dir/lines300" --mode=CENTER
if [[ -n $shown_window ]]; then
  top_shot=$build/artifacts/fit-$screen_size-300-lines-top.png
  scrolled_shot=$build/artifacts/fit-$screen_size-300-lines-scrolled.png
  screenshot "$shown_window" "$top_shot"
  xdotool mousemove --window "$shown_window" 20 20 click 5 click 5
  screenshot "$shown_window" "$scrolled_shot"
  cmp -s "$top_shot" "$scrolled_shot" &&
    fail "the wheel did not scroll"
  grep -q mouse "$desktop_dir/wheel.out" && fail "the wheel reached the close handlers"
  close_shown
else
  fail "no window to scroll"
fi

# Text in many scripts, for the eye: Latin, CJK, Hebrew and Arabic (right
# to left, Arabic joined), emoji in colour.
declare -A samples=(
  [latin]='Fish & chips, naïve café — “quoted” Ǆ ﬁ'
  [cjk]='日本語のテキスト。中文文本。한국어 텍스트'
  [rtl]='שלום עולם\nمرحبا بالعالم\nMixed: abc שלום 123 مرحبا def'
  [emoji]='Emoji: 😀 🦀 🎉 ❤️ 👍🏽'
)
for name in "${!samples[@]}"; do
  show "text-$name" --text="${samples[$name]}" --size=20 --mode=CENTER || { fail "no window for $name"; continue; }
  screenshot "$shown_window" "$build/artifacts/text-$name-$screen_size.png"
  close_shown
done

finish "panel and fit"
