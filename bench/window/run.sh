#!/usr/bin/env bash
# Time from start until the fortune's window is mapped under Xvfb with
# openbox, for the Qt fortune window (through kismo-window-check) beside
# xmessage showing the same text, alternating run by run. Prints the median
# of each and their ratio.
#   bench/window/run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-${RUNS:-30}}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../display/qt/xvfb_desktop.sh"
start_desktop 1024x768

text_lines=("Men seldom make passes" "at girls who wear glasses." "        -- a poet")
kismo_text=$(IFS='|'; echo "${text_lines[*]}" | sed 's/|/\\n/g')
xmessage_text=$(printf '%s\n' "${text_lines[@]}")

# Every window the window manager maps shows on the root as a MapNotify.
events=$desktop_dir/events
mkfifo "$events"
stdbuf -oL xev -root -event substructure >"$events" &
desktop_pids+=($!)
exec 4<"$events"

# Drops the events that are already queued.
drain() {
  local line
  while read -r -t 0.3 line <&4; do :; done
}

# Runs COMMAND... until its first window is mapped; prints the milliseconds.
time_to_map() {
  local start end line pid
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  while read -r -t 20 line <&4; do
    [[ $line == MapNotify* ]] && break
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  drain
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

drain
kismo_times=()
xmessage_times=()
for ((i = 0; i < runs; i++)); do
  kismo_times+=("$(time_to_map "$build/kismo-window-check" --text="$kismo_text" --mode=CENTER)")
  xmessage_times+=("$(time_to_map xmessage -center "$xmessage_text")")
done

kismo_median=$(printf '%s\n' "${kismo_times[@]}" | median)
xmessage_median=$(printf '%s\n' "${xmessage_times[@]}" | median)
awk -v k="$kismo_median" -v x="$xmessage_median" -v n="$runs" 'BEGIN {
  printf "time to a mapped window, median of %d runs each\n", n
  printf "  kismo fortune window  %8.1f ms\n", k / 1000
  printf "  xmessage              %8.1f ms\n", x / 1000
  printf "  ratio kismo/xmessage  %8.2f\n", k / x
}'
