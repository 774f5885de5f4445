#!/usr/bin/env bash
# Kismo.exe's fortune window under wine64 on a private Xvfb screen:
#   kismo_window_wine_test.sh BUILD_DIR
# The window stands against the taskbar, centred along it, and shows text
# on its background; F1 opens the information box above it; a key closes
# it with status 0 and the fortune saved; with the countdown on, the
# window closes itself; the largest font costs no more memory than the
# window; an error shows a box that Return closes. The
# screenshot stays in BUILD_DIR/artifacts/windows/. Skips (77) without
# Xvfb and the X tools.
set -uo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool xwininfo import convert awk; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
source "$here/../../testing/checks.sh"
source "$here/wine_screen.sh"
trap 'stop_wine_screen; rm -rf "$work"' EXIT
artifacts=$build/artifacts/windows
mkdir -p "$artifacts"

readonly width=1280 height=1024
start_wine_screen "$width" "$height" || { echo "FAIL: the test screen"; exit 1; }

fortune='The window test: a fortune worth reading twice.'
mkdir "$work/fortunes"
write_fortune_database "$work/fortunes/test" "$fortune"
printf '[Kismo]\r\nFortuneDir=%s\r\nFontName=DejaVu Sans\r\nBackColour=#ffffff\r\nFontColour=#000000\r\n' \
  "$(windows_path "$work/fortunes")" >"$work/kismo.ini"
options="/INI=$(windows_path "$work/kismo.ini") /SFF=$(windows_path "$work/last.txt")"

windows_shown() { test "$(kismo_windows | wc -l)" -eq "$1"; }
geometry_of() {  # prints "WIDTH HEIGHT LEFT TOP" of window $1
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w, h, x, y }'
}
# end_of_kismo SECONDS: waits for Kismo to end, its status in exit_status.
end_of_kismo() {
  wait_for_exit "$kismo" "$1"
  [[ $exit_status == timeout ]] || kismo=
}
# press WINDOW KEY, as a user does: the pointer over the window gives it the keyboard.
press() {
  read -r pw ph px py < <(geometry_of "$1")
  xdotool mousemove "$((px + pw / 2))" "$((py + ph / 2))"
  sleep 0.5
  xdotool key "$2"
}

# Shown, against the taskbar (Wine reports it as a one-pixel strip along
# the bottom edge), centred along it, text on the background.
"$wine_run" "$build" "$build/Kismo.exe" $options >"$work/output" 2>&1 &
kismo=$!
check "the window is shown" wait_until 120 windows_shown 1
window=$(kismo_windows)
read -r w h x y < <(geometry_of "$window")
echo "window: ${w}x${h}+${x}+${y}"
check "the window stands on the taskbar" test "$((y + h))" -eq "$((height - 1))"
check "the window is centred along it" test "$(((2 * x + w - width) ** 2))" -le 1
check "the window has a fortune's size" test "$w" -gt 100 -a "$h" -gt 10 -a "$h" -lt 200
sleep 1  # the first paint
import -window root "$artifacts/kismo-window.png"
convert "$artifacts/kismo-window.png" -crop "$((w - 8))x$((h - 8))+$((x + 4))+$((y + 4))" +repage \
  -colorspace gray -threshold 50% "$work/client.png"
light=$(convert "$work/client.png" -format '%[fx:mean]' info:)
echo "light share of the client area: $light"
check "the client area shows text on its background" awk -v m="$light" 'BEGIN { exit !(m > 0.5 && m < 0.99) }'

# F1's box comes above the window and Return closes it; the window stays.
press "$window" F1
check "F1 shows a box above the window" wait_until 60 windows_shown 2
press "$(kismo_windows | grep -vx "$window")" Return
check "Return closes the box, the window stays" wait_until 60 windows_shown 1

press "$window" a
end_of_kismo 60
check "a key closes the window with status 0 (was $exit_status)" test "$exit_status" = 0
check "the fortune is saved" grep -qF "$fortune" "$work/last.txt"
check "the fortune goes to the window, not the console" bash -c "! grep -qF '$fortune' '$work/output'"

# The countdown (at least 6 seconds) closes the window by itself.
"$wine_run" "$build" "$build/Kismo.exe" $options /AE=1 >/dev/null 2>&1 &
kismo=$!
check "the counting window is shown" wait_until 120 windows_shown 1
end_of_kismo 120
check "the countdown ends Kismo with status 0 (was $exit_status)" test "$exit_status" = 0

# The largest font: the window takes the screen and its glyphs, thousands
# of pixels tall, cost no more memory than the window (under 256 MiB).
"$wine_run" "$build" "$build/Kismo.exe" $options /FS=32767 >/dev/null 2>&1 &
kismo=$!
check "the window of the largest font is shown" wait_until 120 windows_shown 1
sleep 1  # the first paint
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$kismo/status")
echo "peak memory with the largest font: $peak KiB"
check "the largest font costs under 256 MiB" test "$peak" -lt $((256 * 1024))
press "$(kismo_windows)" a
end_of_kismo 60
check "a key closes it with status 0 (was $exit_status)" test "$exit_status" = 0

# Without fortunes the message box says so; Return closes it, status 1.
"$wine_run" "$build" "$build/Kismo.exe" $options "/FD=$(windows_path "$work/nothing")" >/dev/null 2>&1 &
kismo=$!
check "the error is shown in a box" wait_until 120 windows_shown 1
press "$(kismo_windows)" Return
end_of_kismo 60
check "the box closed, Kismo ends with status 1 (was $exit_status)" test "$exit_status" = 1

finish kismo_window_wine
