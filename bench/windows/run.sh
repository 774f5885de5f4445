#!/usr/bin/env bash
# Time to Kismo.exe's first frame under wine64 on an Xvfb screen: from the
# start until its fortune window is shown, beside the same program in the
# hidden mode (/HF=1: the same start, the server's draw and the save, no
# window) as the floor, alternating run by run; prints the medians and the
# window's own share. The window's texts are drawn by GDI: the text
# libraries of the Linux renderer are not built for Windows here.
#   bench/windows/run.sh BUILD_PREFIX [RUNS]     (uses BUILD_PREFIX-win64)
set -euo pipefail
build=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")-win64
runs=${2:-${RUNS:-15}}
here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -f $build/Kismo.exe ]]; then
  echo "bench/windows: no Kismo.exe in $build (tools/windows-test.sh builds it)"
  exit 0
fi
source "$here/../../testing/waiting.sh"
# Started in the background, the process wine-run.sh becomes is Kismo.exe
# itself: its pid is the program's.
wine_run=$here/../../tools/wine/wine-run.sh
run() { "$wine_run" "$build" "$@"; }
export WINEPREFIX=$build/wine-prefix
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
work=$(mktemp -d)
xvfb_pid=
stop() {
  "$wineserver" -w  # Wine's processes end before their display does
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT

# Wine's desktop starts on this screen once the prefix's server has ended;
# runs follow each other closely enough that each finds the next server warm.
"$wineserver" -w
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
wait_until 20 test -s "$work/display"
export DISPLAY=:$(head -n1 "$work/display")

# One fortune, the one the Linux window benchmark shows, with its index.
mkdir "$work/fortunes"
printf '%s\n' "Men seldom make passes" "at girls who wear glasses." "        -- a poet" "%" >"$work/fortunes/mixed"
word() { printf "\\x$(printf %02x $(($1 >> 24 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 & 255)))"; }
length=$(($(stat -c %s "$work/fortunes/mixed") - 2))
{ word 1; word 1; word "$length"; word "$length"; word 0; printf '%%\0\0\0'; word 0; word "$((length + 2))"; } \
  >"$work/fortunes/mixed.dat"
windows_path() { echo "Z:${1//\//\\}"; }
printf '[Kismo]\r\nFortuneDir=%s\r\nFontName=DejaVu Sans\r\n' "$(windows_path "$work/fortunes")" >"$work/kismo.ini"
options=("/INI=$(windows_path "$work/kismo.ini")" "/SFF=$(windows_path "$work/last.txt")")
zelnor=$(windows_path "$build/Zelnor.dll")
run regsvr32 /s "$zelnor"
trap 'run regsvr32 /s /u "$zelnor"; stop' EXIT

window_shown() { [[ -n $(xdotool search --onlyvisible --name '^Kismo$' 2>/dev/null) ]]; }

# Milliseconds from the start until the window shows; the program is then ended.
time_to_window() {
  local start end pid
  start=$(date +%s%N)
  "$wine_run" "$build" "$build/Kismo.exe" "${options[@]}" >/dev/null 2>&1 &
  pid=$!
  wait_until 60 window_shown
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wait_until 20 eval '! window_shown'
  echo $(((end - start) / 1000000))
}

# Milliseconds of a whole hidden run.
time_hidden() {
  local start end
  start=$(date +%s%N)
  run "$build/Kismo.exe" "${options[@]}" /HF=1 >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

time_hidden >/dev/null  # the first run loads what every later one finds cached
window_times=() hidden_times=()
for ((i = 0; i < runs; i++)); do
  window_times+=("$(time_to_window)")
  hidden_times+=("$(time_hidden)")
done
window=$(printf '%s\n' "${window_times[@]}" | median)
hidden=$(printf '%s\n' "${hidden_times[@]}" | median)
echo "Kismo.exe under wine64, median of $runs runs each (load $(cut -d' ' -f1 /proc/loadavg))"
awk -v w="$window" -v h="$hidden" 'BEGIN {
  printf "  %-40s %7.0f ms\n", "start to the window shown (GDI text)", w
  printf "  %-40s %7.0f ms\n", "hidden run, start to end (/HF=1)", h
  printf "  %-40s %7.2f\n", "window / hidden", w / h
}'
