#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own and
# runs each one for the given number of seconds, starting from its seed
# corpus (the fuzz_corpus/<target>/ folder beside its sources). Any finding
# fails the run; the input that shows it lands in BUILD_DIR/findings/.
#
#   tools/fuzz.sh [BUILD_DIR] [SECONDS] [JOBS]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-build-fuzz}
seconds=${2:-6}
jobs=${3:-2}

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKISMO_FUZZ=ON >/dev/null
cmake --build "$build_dir" --target kismo_fuzzers -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$build_dir/findings" "$build_dir/fuzz-work"

passed=0
failed=0
while IFS= read -r corpus; do
  target=$(basename "$corpus")
  binary="$build_dir/$target"
  work="$build_dir/fuzz-work/$target"
  log="$build_dir/fuzz-work/$target.log"
  mkdir -p "$work"
  if [[ ! -x "$binary" ]]; then
    echo "fuzz: $target has a seed corpus but no fuzz target" >&2
    failed=$((failed + 1))
    continue
  fi
  # New inputs go to the work folder; the seed corpus stays as committed.
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build_dir/findings/$target-" -print_final_stats=1 \
      "$work" "$corpus" >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "fuzz: $target passed, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs"
  else
    echo "fuzz: $target FAILED; the end of its log ($log):" >&2
    tail -n 40 "$log" >&2
    failed=$((failed + 1))
  fi
done < <(find "$source_dir" -path "$source_dir/build*" -prune -o -path '*/fuzz_corpus/*' -type d -prune -print | sort)
echo "fuzz: $passed passed, $failed failed"
(( failed == 0 ))
