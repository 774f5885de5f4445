#!/usr/bin/env bash
# Builds the project with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer in a build folder of its own and runs the whole
# test suite there. The first report of any of them fails its test.
#
#   tools/sanitized-test.sh [BUILD_DIR] [JOBS]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-build-asan}
jobs=${2:-2}

# Leaks of system libraries loaded by the window tests, and nothing of ours.
suppressions="$source_dir/tools/lsan-suppressions.txt"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKISMO_SANITIZE=ON
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
