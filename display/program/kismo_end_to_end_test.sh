#!/usr/bin/env bash
# Runs build/kismo as a user would, without a display: the fatal messages
# reach standard error with status 1, --help and --version answer, and the
# hidden mode draws a fortune from a real database through the registered
# component and saves it.
# Usage: kismo_end_to_end_test.sh BUILD_DIR
set -uo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
. "$(dirname "$0")/../../testing/fortune_database.sh"

# A program directory of its own: no window plugin, its own INI file and
# last-fortune file.
mkdir -p "$work/app"
cp "$build/kismo" "$work/app/kismo"
export KISMO_REGISTRY="$work/registry.ini"
# The user's configuration and state: empty folders of the test's own.
export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/xdg" XDG_STATE_HOME="$work/state"

# kismo ARGS... : runs without any display; fills $status, $out and $err.
kismo_at() {
  local program=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
kismo() { kismo_at "$work/app/kismo" "$@"; }

content() { cat "$1" 2>/dev/null; printf '|'; }  # keeps trailing line ends

check() {  # check LABEL ACTUAL EXPECTED
  if [[ "$2" != "$3" ]]; then
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$3" "$2"
    failures=$((failures + 1))
  fi
}

kismo --help
check "--help status" "$status" 0
check "--help usage" "$(head -1 <<<"$out")" "Usage: kismo [-NAME=VALUE]..."
kismo -FD=/x --version
check "--version" "$status $out" "0 Kismo 1.1.0"

kismo -FD=/fortunes -HF=1
check "missing INI file" "$status $(head -1 <<<"$err")" "1 Kismo: Cannot find Kismo INI file!"
check "where it looked" "$(tail -1 <<<"$err")" \
  "Looked for $work/app/kismo.ini, $work/config/kismo/kismo.ini, $work/xdg/kismo/kismo.ini."

printf '[Kismo]\r\nShoKismo=1\r\n' >"$work/app/kismo.ini"
kismo
check "no fortune directory" "$status $err" "1 Kismo: Fortune Directory not set!
Set FortuneDir in $work/app/kismo.ini, or give -FD=DIR."
kismo -FL=abc
check "bad option value" "$status $err" \
  '1 Kismo: The value "abc" of FortuneLen (option -FL=) is not a whole number from -32768 to 32767.'

kismo -FD=/fortunes
check "unregistered server status" "$status" 1
[[ "$err" == "Kismo: Cannot create Zelnor.Fortune: "* ]] || {
  echo "FAIL unregistered server message: $err"
  failures=$((failures + 1))
}

# The real build folder, where the window plugin may lie: without a display
# it must fall back to standard error as well.
printf '[Kismo]\n' >"$work/plain.ini"
kismo_at "$build/kismo" -INI="$work/plain.ini"
check "no display with the plugin beside" "$status $err" "1 Kismo: Fortune Directory not set!
Set FortuneDir in $work/plain.ini, or give -FD=DIR."

# The program exports the pending-events hook and its random generator, and
# links no GUI toolkit.
exported=$(nm -D --defined-only "$build/kismo" | awk '$2 == "T" && $3 ~ /^kismo_/ {print $3}' | sort | tr '\n' ' ')
check "exported functions" "$exported" "kismo_process_pending_events kismo_random_next kismo_random_seed_from_clock "
if readelf -d "$build/kismo" | grep -q 'NEEDED.*libQt'; then
  echo "FAIL kismo links Qt"
  failures=$((failures + 1))
fi

if [[ -x "$build/kismo-regsvr" && -f "$build/libzelnor.so" && -x "$build/kismo-fortune-index" ]]; then
  # One database of one fortune.
  mkdir -p "$work/fortunes"
  printf 'A single fortune\nover two lines.\n%%\n' >"$work/fortunes/one"
  index_fortunes "$build" "$work/fortunes/one"
  "$build/kismo-regsvr" "$build/libzelnor.so" >/dev/null || { echo "FAIL regsvr"; failures=$((failures + 1)); }

  fortune=$'A single fortune\r\nover two lines.\r\n'
  printf '[Kismo]\nFortuneDir=%s\nShoKismo=1\n' "$work/fortunes" >"$work/app/kismo.ini"
  kismo
  check "hidden mode status" "$status $err" "0 "
  check "hidden mode last-fortune file" "$(content "$work/app/LastFort.txt")" "$fortune|"

  printf 'Heading' >"$work/head.txt"
  mkdir -p "$work/saved"
  kismo -SFF="$work/saved/last fortune.txt" -PF="$work/head.txt"
  check "saved elsewhere with a heading" "$(content "$work/saved/last fortune.txt")" $'Heading\r\n'"$fortune|"

  kismo -HF=0 -SFF="$work/saved/shown.txt"
  check "window mode without display" "$status $out" $'0 A single fortune\nover two lines.'
  check "window mode saves" "$(content "$work/saved/shown.txt")" "$fortune|"

  # The window's own settings do nothing without a window: values that stop
  # a window leave the printed and the hidden fortune alone, unmentioned.
  kismo -HF=0 -FC=red -BC= -FS=abc -SFF="$work/saved/shown.txt"
  check "window settings without display" "$status $out|$err" $'0 A single fortune\nover two lines.|'
  kismo -FS=1e9 -HF=1 -SFF="$work/saved/shown.txt"
  check "window settings in hidden mode" "$status $err" "0 "

  kismo -FD="$work/no fortunes here"
  check "failed draw status" "$status" 1
  [[ "$err" == "Kismo: ZELNOR: "* ]] || { echo "FAIL failed draw message: $err"; failures=$((failures + 1)); }

  # Paths are bytes: a fortune folder and a save file whose names are not
  # UTF-8 are the very files named.
  odd=$'\xff\xfe'
  cp -r "$work/fortunes" "$work/fortunes$odd"
  kismo -FD="$work/fortunes$odd" -SFF="$work/saved/out$odd.txt"
  check "names that are not UTF-8" "$status $(content "$work/saved/out$odd.txt")" "0 $fortune|"

  # A FIFO as the save file is refused at once, never waited on.
  mkfifo "$work/saved/fifo"
  kismo_at timeout 20 "$work/app/kismo" -SFF="$work/saved/fifo"
  check "FIFO as the save file" "$status $err" \
    "1 Kismo: An error occured in SaveFortune! Cannot create \"$work/saved/fifo\": a FIFO, not a regular file"

  # A prepend file far larger than memory allows is copied through in pieces.
  # (The address sanitizer reserves more address space than any such limit.)
  if [[ -z "${ASAN_OPTIONS:-}" ]]; then
    yes 'A line of a very long prepend file.' | head -c 600000000 >"$work/big-head.txt"
    (ulimit -v 200000 && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/app/kismo" \
      -PF="$work/big-head.txt" -SFF="$work/saved/big.txt" >/dev/null 2>"$work/err")
    check "600 MB prepend within 200 MB of address space" "$? $(cat "$work/err")" "0 "
    check "600 MB prepend saved whole" "$(stat -c %s "$work/saved/big.txt")" $((600000000 + 2 + ${#fortune}))
    rm -f "$work/big-head.txt" "$work/saved/big.txt"

    # Memory that runs out is a message and status 1, never an abort.
    printf '[Kismo]\nFortuneDir=%s\nShoKismo=1\nPrependFile=' "$work/fortunes" >"$work/huge.ini"
    truncate -s 300M "$work/huge.ini"
    (ulimit -v 200000 && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/app/kismo" \
      -INI="$work/huge.ini" >/dev/null 2>"$work/err")
    check "out of memory: status 1 with a message" "$? $([[ -s $work/err ]] && echo message)" "1 message"
    rm -f "$work/huge.ini"
  fi
else
  # The build makes all three: one missing is a fault.
  echo "FAIL the hidden-mode draw needs regsvr, libzelnor.so and kismo-fortune-index"
  failures=$((failures + 1))
fi

[[ $failures -eq 0 ]] && echo "all checks passed"
exit $((failures > 0))
