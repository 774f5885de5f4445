#!/usr/bin/env bash
# Time from start until the fortune's window is mapped under Xvfb with
# openbox: the program kismo drawing a fortune through the registered server
# (when it is built), the fortune window alone through kismo-window-check,
# and xmessage showing the same text, alternating run by run. Runs once with
# no D-Bus session bus and once with one running, and prints the median of
# each and the ratios to xmessage.
#   bench/window/run.sh BUILD_DIR [RUNS]
source "$(dirname "$0")/../prelude.sh" 31 "$@"
source "$here/../../display/x11/xvfb_desktop.sh"
source "$here/../../testing/kismo_app.sh"
start_desktop 1024x768

# The program draws from a database of one fortune: the text shown here.
with_kismo=false
if kismo_app_ready "$build" libkismo-x11.so; then
  make_kismo_app "$build" "$desktop_dir" libkismo-x11.so >/dev/null
  write_kismo_ini ShowPosition=Center AutoExit=0 FontName=Sans FontSize=12
  printf '%s\n' "Men seldom make passes" "at girls who wear glasses." "        -- a poet" "%" \
    >"$desktop_dir/fortunes/poet"
  index_fortunes "$build" "$desktop_dir/fortunes/poet"
  with_kismo=true
fi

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

report() {  # report LABEL MEDIAN
  awk -v label="$1" -v t="$2" -v x="$xmessage_median" 'BEGIN {
    printf "  %-30s %8.1f ms   %5.2f x xmessage\n", label, t / 1000, t / x
  }'
}

# measure TITLE: the interleaved runs and their report.
measure() {
  local program_times=() window_times=() xmessage_times=()
  drain
  for ((i = 0; i < runs; i++)); do
    if $with_kismo; then
      program_times+=("$(time_to_map "$desktop_dir/app/kismo")")
    fi
    window_times+=("$(time_to_map "$build/kismo-window-check" --text="$kismo_text" --mode=CENTER)")
    xmessage_times+=("$(time_to_map xmessage -center "$xmessage_text")")
  done
  xmessage_median=$(printf '%s\n' "${xmessage_times[@]}" | median)
  echo "time to a mapped window, $1, median of $runs runs each"
  if $with_kismo; then
    report "kismo (draw, save, window)" "$(printf '%s\n' "${program_times[@]}" | median)"
  fi
  report "fortune window alone" "$(printf '%s\n' "${window_times[@]}" | median)"
  report "xmessage" "$xmessage_median"
}

unset DBUS_SESSION_BUS_ADDRESS
measure "no session bus"

if command -v dbus-daemon >/dev/null; then
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS=$(head -n1 <<<"$bus")
  desktop_pids+=("$(tail -n1 <<<"$bus")")
  measure "a session bus running"
fi
