#!/usr/bin/env bash
# Runs the server benchmark and prints each operation's time beside its
# floor, the median of RUNS (five) runs each.
# Usage: bench/server/run.sh BUILD_DIR [RUNS]
source "$(dirname "$0")/../prelude.sh" 5 "$@"
"$build/bench_server" --benchmark_format=csv --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true 2>/dev/null | awk -F, '
  NR > 1 {
    gsub(/"/, "", $1)
    name = $1
    if (name ~ /_(mean|stddev|cv)$/) next
    sub(/_median$/, "", name)
    sub(/\/.*/, "", name)
    time[name] = $3
  }
  END {
    printf "one sFortune on a built catalogue: %.2f us, floor %.2f us, ratio %.2fx\n",
      time["BM_Draw"] / 1000, time["BM_DrawFloor"] / 1000, time["BM_Draw"] / time["BM_DrawFloor"]
    printf "  beside the floor plus the existence test and 128-byte reads: %.2f us, ratio %.2fx\n",
      time["BM_DrawFloorWithExistenceTestAndChunks"] / 1000, time["BM_Draw"] / time["BM_DrawFloorWithExistenceTestAndChunks"]
    printf "catalogue build over 1,000 databases: %.0f us, floor %.0f us, ratio %.2fx\n",
      time["BM_Build"], time["BM_BuildFloor"], time["BM_Build"] / time["BM_BuildFloor"]
    printf "draw giving up on 32,767 fortunes that all miss the window: %.0f ms\n", time["BM_GiveUpWhenNoneFits"]
  }'
