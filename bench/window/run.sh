#!/usr/bin/env bash
# Time from start until the fortune's window is mapped under Xvfb with
# openbox: the program kismo drawing a fortune through the registered server
# (when it is built), the fortune window alone through kismo-window-check,
# and xmessage showing the same text, alternating run by run. Runs with no
# D-Bus session bus, then the same with Kismo's font cache removed before
# each of its runs (a first start, or one after the fonts changed), then
# with a session bus running; prints the median of each, the spread between
# its quartiles, and the ratios to xmessage. Then the instructions each runs
# to its end (callgrind; they do not vary with the machine's load).
#   bench/window/run.sh BUILD_DIR [RUNS]
source "$(dirname "$0")/../prelude.sh" 31 "$@"
source "$here/../../display/x11/xvfb_desktop.sh"
source "$here/../../testing/kismo_app.sh"
source "$here/../instructions.sh"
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

# The median and the first and third quartiles of the numbers on standard input.
quartiles() {
  sort -n | awk '{v[NR] = $1} END {print v[int((NR + 3) / 4)], v[int((NR + 1) / 2)], v[int((3 * NR + 1) / 4)]}'
}

report() {  # report LABEL TIMES...
  local label=$1
  shift
  read -r low middle high <<<"$(printf '%s\n' "$@" | quartiles)"
  awk -v label="$label" -v low="$low" -v t="$middle" -v high="$high" -v x="$xmessage_median" 'BEGIN {
    printf "  %-30s %8.1f ms (quartiles %.1f-%.1f)   %5.2f x xmessage\n", label, t / 1000, low / 1000, high / 1000, t / x
  }'
}

# Kismo's font cache, which a cold start does not have.
forget_fonts() { rm -rf "$XDG_CACHE_HOME/kismo"; }

# measure TITLE COLD: the interleaved runs and their report; with COLD true
# the font cache is removed before each of ours.
measure() {
  local program_times=() window_times=() xmessage_times=() cold=$2
  drain
  for ((i = 0; i < runs; i++)); do
    if $with_kismo; then
      $cold && forget_fonts
      program_times+=("$(time_to_map "$desktop_dir/app/kismo")")
    fi
    $cold && forget_fonts
    window_times+=("$(time_to_map "$build/kismo-window-check" --text="$kismo_text" --mode=CENTER)")
    xmessage_times+=("$(time_to_map xmessage -center "$xmessage_text")")
  done
  xmessage_median=$(printf '%s\n' "${xmessage_times[@]}" | quartiles | cut -d' ' -f2)
  echo "time to a mapped window, $1, median of $runs runs each"
  if $with_kismo; then
    report "kismo (draw, save, window)" "${program_times[@]}"
  fi
  report "fortune window alone" "${window_times[@]}"
  report "xmessage" "${xmessage_times[@]}"
}

unset DBUS_SESSION_BUS_ADDRESS
measure "no session bus" false
measure "no session bus, no font cache" true

if command -v dbus-daemon >/dev/null; then
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS=$(head -n1 <<<"$bus")
  desktop_pids+=("$(tail -n1 <<<"$bus")")
  measure "a session bus running" false
  unset DBUS_SESSION_BUS_ADDRESS
fi

# Instructions to the end of a run that shows its window for a second.
window=("$build/kismo-window-check" --text="$kismo_text" --mode=CENTER --autoexit=1)
peer=$(instructions xmessage -center -timeout 1 "$xmessage_text")
kept=$(instructions "${window[@]}")
forget_fonts
cold=$(instructions "${window[@]}")
echo "instructions to the end of a run"
echo "  fortune window alone           $kept   $(ratio "$kept" "$peer") x xmessage"
echo "  the same, no font cache        $cold   $(ratio "$cold" "$peer") x xmessage"
echo "  xmessage                       $peer"
