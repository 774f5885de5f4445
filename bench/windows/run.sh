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
work=$(mktemp -d)
source "$here/../../display/windows/wine_screen.sh"
trap 'stop_wine_screen; rm -rf "$work"' EXIT
start_wine_screen 1280 1024

# One fortune, the one the Linux window benchmark shows.
mkdir "$work/fortunes"
write_fortune_database "$work/fortunes/mixed" "Men seldom make passes" "at girls who wear glasses." "        -- a poet"
printf '[Kismo]\r\nFortuneDir=%s\r\nFontName=DejaVu Sans\r\n' "$(windows_path "$work/fortunes")" >"$work/kismo.ini"
options=("/INI=$(windows_path "$work/kismo.ini")" "/SFF=$(windows_path "$work/last.txt")")

window_shown() { [[ -n $(kismo_windows) ]]; }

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
