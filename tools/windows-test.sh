#!/usr/bin/env bash
# The Windows build and its tests, for `make test`:
#   windows-test.sh BUILD_PREFIX JOBS
# builds BUILD_PREFIX-win64 (Kismo.exe, Zelnor.dll and the tests) and
# BUILD_PREFIX-win32 (compiled and linked only: 32-bit Windows code cannot
# run on these machines), then runs the 64-bit tests under wine64 in the
# build folder's own prefix. Only the fortune window's test needs a
# display: it starts an Xvfb screen of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-build}
jobs=${2:-2}

for bits in 64 32; do
  arch=$([[ $bits == 64 ]] && echo x86_64 || echo i686)
  cmake -S . -B "$prefix-win$bits" --toolchain "cmake/mingw-w64-$arch.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$prefix-win$bits" -j "$jobs"
done
ctest --test-dir "$prefix-win64" --output-on-failure -j "$jobs"
