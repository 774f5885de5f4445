#!/usr/bin/env bash
# The fortune window on a real X desktop (Xvfb and openbox), driven through
# the window plugin by kismo-window-check with xdotool and checked with xprop.
#   window_check_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_desktop.sh"

source "$here/../../testing/verdicts.sh"

# How long to wait for any state the test expects: generous, so that a busy
# machine only makes the test slower, never fail.
patience=120

# run_check NAME ARGS...: starts the driver in the background; sets
# check_pid and check_out (its standard output).
run_check() {
  local name=$1
  shift
  check_out=$desktop_dir/$name.out
  "$build/kismo-window-check" "$@" >"$check_out" 2>"$desktop_dir/$name.err" &
  check_pid=$!
  desktop_pids+=("$check_pid")
}

printed() { grep -qx "$1" "$check_out"; }

# colour_at FILE X Y: the colour of a pixel of a picture, as #RRGGBB.
colour_at() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }

# shot_until WINDOW FILE X Y COLOUR: takes screenshots of the window into
# FILE until its pixel X,Y has COLOUR, as a window's first paint may come
# late on a busy machine; false when it never does.
shot_until() { wait_until "$patience" shot_shows "$@"; }
shot_shows() { import -window "$1" "$2" && [[ $(colour_at "$2" "$3" "$4") == "$5" ]]; }

# The visible windows titled "Kismo" other than window $1: the message
# boxes (the fortune window carries the title too).
boxes() { xdotool search --onlyvisible --name '^Kismo$' | grep -vx "${1:-none}"; }

# The window id of the driver's fortune window number N once it is mapped.
fortune_window() {
  wait_until "$patience" printed "shown $1" || return 1
  wait_until "$patience" xdotool search --onlyvisible --pid "$check_pid" --class kismo
  xdotool search --onlyvisible --pid "$check_pid" --class kismo | tail -n1
}

# Waits for the program to end and sets check_status to its exit status.
await_exit() {
  wait_for_exit "$check_pid" "$patience"
  check_status=$exit_status
}

geometry() {  # prints "X Y WIDTH HEIGHT" of window $1
  xdotool getwindowgeometry --shell "$1" | awk -F= '{v[$1]=$2} END {print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}'
}

# True when window $1 is stacked above window $2 (the root's stacking
# list runs from bottom to top, in decimal or hexadecimal ids).
above() {
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -s ', ' '\n' | grep '^0x' | while read -r id; do
    printf '%d\n' "$id"
  done)
  local upper lower
  upper=$(grep -nx "$1" <<<"$order" | cut -d: -f1)
  lower=$(grep -nx "$2" <<<"$order" | cut -d: -f1)
  [[ -n $upper && -n $lower ]] && ((upper > lower))
}

screen_width=1024
screen_height=768
start_desktop "${screen_width}x${screen_height}" || exit 1

# A no-display start gets no services instead of an aborted process.
for display in "" ":999"; do
  status=$(DISPLAY=$display "$build/kismo-window-check" >/dev/null 2>&1; echo $?)
  [[ $status == 3 ]] || fail "DISPLAY='$display': status $status, wanted 3 (no display)"
done

# Mapped without decorations, stay-on-top, no taskbar entry, centred, and
# a character key ends the program with status 0.
text='Fish & <b>chips</b>, Tom & Jerry\n    indented by spaces\nA third line'
run_check keys --text="$text" --mode=center
if window=$(fortune_window 1); then
  state=$(xprop -id "$window" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_ABOVE* ]] || fail "not stay-on-top: $state"
  [[ $state == *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "has a taskbar entry: $state"
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
  [[ $extents == *"= 0, 0, 0, 0" ]] || fail "decorated by the window manager: $extents"
  read -r x y width height <<<"$(geometry "$window")"
  ((x == (screen_width - width + 1) / 2 || x == (screen_width - width) / 2)) || fail "not centred: x=$x width=$width"
  ((y == (screen_height - height + 1) / 2 || y == (screen_height - height) / 2)) || fail "not centred: y=$y height=$height"
  mkdir -p "$build/artifacts"
  screenshot "$window" "$build/artifacts/fortune-window.png"
  xdotool key --clearmodifiers F2
  sleep 0.3
  printed key && fail "F2 closed the window"
  xdotool key --clearmodifiers Escape
  await_exit; [[ $check_status == 0 ]] || fail "a key did not end the program with status 0"
  printed key || fail "the key was not seen"
  printed "exit 0" || fail "the event loop did not end with no window left"
else
  fail "the fortune window did not show"
fi

# Sized to the text: doubling the lines doubles the inner height; doubling
# a run of letters doubles the inner width; the frame is 3 pixels a side.
size_of() {  # TEXT NUMBER [OPTION...]
  run_check "size$2" --text="$1" "${@:3}"
  local window
  window=$(fortune_window 1) || { fail "no window for '$1'"; return; }
  geometry "$window" | awk '{print $3, $4}'
  xdotool key --clearmodifiers q
  await_exit
}
read -r w1 h1 <<<"$(size_of "mmmmmmmmmm" 1)"
read -r w2 h2 <<<"$(size_of 'mmmmmmmmmmmmmmmmmmmm\nm' 2)"
((h2 - 6 == 2 * (h1 - 6))) || fail "height $h2 of two lines is not twice that of one ($h1), frames aside"
((w2 - 6 - 2 * (w1 - 6) <= 1 && 2 * (w1 - 6) - (w2 - 6) <= 1)) || fail "width $w2 of 20 letters is not twice that of 10 ($w1)"
# A text past the label limit goes into two stacked labels; its long first
# line, far wider than the screen, is wrapped at a readable measure: 80
# average letters, some 46 m's, not the screen's 65.
long_line=$(printf 'm%.0s' {1..1899})
read -r w3 h3 <<<"$(size_of "${long_line}\\n${long_line:0:199}" 3)"
((w3 - 6 >= 38 * (w1 - 6) / 10 && w3 - 6 <= 55 * (w1 - 6) / 10)) || fail "the long line is $w3 wide"
((h3 > 10 * (h1 - 6))) || fail "the wrapped lines are $h3 high"

# The font's name and size count: a larger size makes a larger window, and
# another family another width. "&" is text like any other character.
read -r w12pt h12pt <<<"$(size_of 'Font test' 4)"
read -r w24pt h24pt <<<"$(size_of 'Font test' 5 --size=24)"
((w24pt > w12pt * 3 / 2 && h24pt > h12pt * 3 / 2)) || fail "24 points ($w24pt x $h24pt) is not larger than 12 ($w12pt x $h12pt)"
read -r wserif _ <<<"$(size_of 'Font test' 6 --font='DejaVu Serif')"
((wserif != w12pt)) || fail "the font name changed nothing"
read -r wamp5 _ <<<"$(size_of '&&&&&' 7)"
read -r wamp10 _ <<<"$(size_of '&&&&&&&&&&' 8)"
((wamp10 - 6 - 2 * (wamp5 - 6) <= 1 && 2 * (wamp5 - 6) - (wamp10 - 6) <= 1)) || fail "ampersands are not drawn one for one ($wamp5, $wamp10)"

# The default colours are the system colours button face and button text,
# from the light palette.
run_check system_colours --text="IIII"
if window=$(fortune_window 1); then
  shot=$build/artifacts/fortune-window-system-colours.png
  read -r _ _ width height <<<"$(geometry "$window")"
  shot_until "$window" "$shot" $((width - 4)) $((height - 4)) "#EFEFEF" ||
    fail "the button face is $(colour_at "$shot" $((width - 4)) $((height - 4)))"
  convert "$shot" -format %c histogram:info: | grep -qE '\(\s*0,\s*0,\s*0\)|#000000' || fail "no pixel of the text is black"
  xdotool key --clearmodifiers q
  await_exit
else
  fail "the window for the system colours did not show"
fi

# The window layer starts no D-Bus session bus: it does not even link D-Bus.
ldd "$build/libkismo-x11.so" | grep -q dbus && fail "the window layer links D-Bus"

# HiDPI: the desktop's Xft.dpi of 192 makes the same text in the same
# points twice as large, and the frame too: 6 pixels a side instead of 3.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t192\n'
read -r w12hi h12hi <<<"$(size_of 'Font test' 9)"
xprop -root -remove RESOURCE_MANAGER
(((w12hi - 12) - 2 * (w12pt - 6) <= 2 && 2 * (w12pt - 6) - (w12hi - 12) <= 2)) ||
  fail "at 192 dots per inch the text is $w12hi wide, at 96 $w12pt"
((h12hi - 12 >= 2 * (h12pt - 6) - 2)) || fail "at 192 dots per inch the text is $h12hi high, at 96 $h12pt"

# The text colour on the labels and the back colour inside the frame: OLE
# colours are blue-green-red, so 0x0000FF is red and 0x00FF00 green.
run_check colours --text="IIII" --fore=0x00FF00 --back=0x0000FF
if window=$(fortune_window 1); then
  shot=$build/artifacts/fortune-window-colours.png
  read -r _ _ width height <<<"$(geometry "$window")"
  shot_until "$window" "$shot" $((width - 4)) $((height - 4)) "#FF0000" ||
    fail "the back colour is $(colour_at "$shot" $((width - 4)) $((height - 4))), not red"
  convert "$shot" -format %c histogram:info: | grep -qE '\(\s*0,\s*255,\s*0\)|#00FF00' || fail "no pixel of the text is green"
  xdotool key --clearmodifiers q
  await_exit
else
  fail "the window for the colours did not show"
fi

# A right click shows a new window; a left click on the frame ends.
run_check clicks --text="Click me" --mode=random
if first=$(fortune_window 1); then
  xdotool mousemove --window "$first" 10 10 click 3
  if second=$(fortune_window 2); then
    [[ $second != "$first" ]] || fail "the right click kept the old window"
    xdotool mousemove --window "$second" 1 1 click 1
    await_exit; [[ $check_status == 0 ]] || fail "a left click did not end the program with status 0"
    printed "mouse 2" && printed "mouse 1" || fail "clicks not seen: $(cat "$check_out")"
  else
    fail "a right click did not show a new window"
  fi
else
  fail "the window for the clicks did not show"
fi

# F1 and Shift+F1 show the information box "Kismo" over the window, which
# stays open; the box takes the input while it is open.
run_check help --text="Help me"
if window=$(fortune_window 1); then
  for keys in F1 shift+F1; do
    xdotool key --clearmodifiers "$keys"
    if wait_until "$patience" boxes "$window"; then
      box=$(boxes "$window" | head -n1)
      above "$box" "$window" || fail "$keys: the box lies under the topmost fortune window"
      [[ $keys == F1 ]] && screenshot "$box" "$build/artifacts/information-box.png"
      xdotool windowactivate --sync "$box" key --clearmodifiers Return 2>/dev/null
      wait_until "$patience" bash -c "! xdotool search --onlyvisible --name '^Kismo\$' | grep -vqx $window" || fail "$keys: the box did not close"
    else
      fail "$keys did not show the information box"
    fi
    xdotool search --onlyvisible --pid "$check_pid" --class kismo >/dev/null || fail "$keys closed the window"
    printed key && fail "$keys reached the close handlers"
  done
  xdotool windowactivate --sync "$window" key --clearmodifiers x
  await_exit; [[ $check_status == 0 ]] || fail "a key after the box did not end the program"
else
  fail "the window for F1 did not show"
fi

# With the countdown armed the window closes itself, and the program ends.
# The window is seen in the window log, which misses no window however
# briefly it lives; nothing but the countdown closes it.
start_window_log || fail "no window log"
run_check autoexit --autoexit=5
await_exit; [[ $check_status == 0 ]] || fail "the countdown ended the program with status $check_status"
printed "exit 0" || fail "the countdown did not end the event loop"
printed key || printed "mouse.*" && fail "the window was closed by input, not by the countdown"
window_log_synced || fail "the window log did not catch up"
[[ $(framed_windows | wc -l) == 1 ]] || fail "the countdown's window was not shown: $(framed_windows)"

# The countdown running out while the information box is open closes the
# window under the box and ends the program cleanly. The driver opens the
# box at once, as F1 does, so the countdown cannot run out before it.
start_window_log || fail "no window log"
run_check help_countdown --autoexit=5 --information-box
await_exit; [[ $check_status == 0 ]] || fail "the countdown under the information box ended with status $check_status"
[[ $(tr '\n' ' ' <"$check_out") == "shown 1 box closed exit 0 " ]] ||
  fail "the countdown did not close the box with the window: $(cat "$check_out")"
window_log_synced || fail "the window log did not catch up"
[[ $(framed_windows | wc -l) == 2 ]] || fail "the window and its box were not both shown: $(framed_windows)"

# Closed by the window manager (Alt+F4), the window is gone and the
# program ends as when the countdown closes it.
run_check wm_close
if window=$(fortune_window 1); then
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
  await_exit; [[ $check_status == 0 ]] || fail "closing through the window manager ended with status $check_status"
else
  fail "the window for Alt+F4 did not show"
fi

# Against the taskbar: with no panel, on the screen's bottom edge; with a
# panel reserving the bottom 40 pixels, on the panel's top edge.
appbar_bottom() {
  run_check "appbar$1" --mode=AppBar
  local window
  window=$(fortune_window 1) || { fail "no window for APPBAR"; return; }
  geometry "$window" | awk '{print $1 + $3 / 2, $2 + $4}'
  xdotool key --clearmodifiers q
  await_exit
}
read -r centre bottom <<<"$(appbar_bottom 1)"
((bottom == screen_height)) || fail "APPBAR without a panel: bottom at $bottom, wanted $screen_height"
xmessage -geometry "${screen_width}x40+0+$((screen_height - 40))" panel >/dev/null 2>&1 &
desktop_pids+=($!)
if wait_until "$patience" xdotool search --onlyvisible --class xmessage; then
  panel=$(xdotool search --onlyvisible --class xmessage | head -n1)
  xprop -id "$panel" -f _NET_WM_STRUT_PARTIAL 32c \
    -set _NET_WM_STRUT_PARTIAL "0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, $((screen_width - 1))"
  wait_until "$patience" bash -c "xprop -root _NET_WORKAREA | grep -q ', $((screen_height - 40)),'"
  read -r centre bottom <<<"$(appbar_bottom 2)"
  ((bottom == screen_height - 40)) || fail "APPBAR above a bottom panel: bottom at $bottom, wanted $((screen_height - 40))"
  ((${centre%.*} - screen_width / 2 <= 1 && screen_width / 2 - ${centre%.*} <= 1)) || fail "APPBAR: not centred along the panel ($centre)"
else
  fail "the panel did not show"
fi

# A message box captioned "Kismo" ends when OK is pressed.
for style in 16 64; do
  run_check "message$style" --message='Something went wrong & <b>badly</b>' --style=$style
  if wait_until "$patience" xdotool search --onlyvisible --name '^Kismo$'; then
    box=$(xdotool search --onlyvisible --name '^Kismo$' | head -n1)
    [[ $style == 16 ]] && screenshot "$box" "$build/artifacts/message-box.png"
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    await_exit; [[ $check_status == 0 ]] || fail "message box style $style did not close on Return"
  else
    fail "no message box for style $style"
  fi
done

# The font cache changes nothing that is seen: the same text with a
# fallback font looks alike with no cache, with the one the first window
# left, with a broken one and with one that cannot be written.
cache_shot() {  # NAME: a screenshot of the text's window
  run_check "cache_$1" --text='Fish & chips, 日本語' --mode=center
  local window
  window=$(fortune_window 1) || { fail "no window with the font cache $1"; return; }
  screenshot "$window" "$desktop_dir/cache_$1.png"
  xdotool key --clearmodifiers q
  await_exit
}
font_cache=$XDG_CACHE_HOME/kismo/fonts
rm -rf "$XDG_CACHE_HOME/kismo"
cache_shot none
[[ -s $font_cache ]] || fail "the window left no font cache in $font_cache"
cache_shot kept
printf 'kismo-fonts 1\nface\t0\t1\t2\t3\t/nowhere\nend\n' >"$font_cache"
cache_shot broken
rm -rf "$XDG_CACHE_HOME/kismo"
echo "a file where the cache folder goes" >"$XDG_CACHE_HOME/kismo"
cache_shot unwritable
rm -f "$XDG_CACHE_HOME/kismo"
for shot in kept broken unwritable; do
  differing=$(compare -metric AE "$desktop_dir/cache_none.png" "$desktop_dir/cache_$shot.png" null: 2>&1)
  [[ $differing == 0 ]] || fail "with the font cache $shot the window differs in $differing pixels"
done

finish "fortune window"
