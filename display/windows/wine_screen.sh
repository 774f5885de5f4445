# Sourced by the Windows window test and benchmark: Kismo.exe under wine64
# on an Xvfb screen of their own. Set `build` (the Windows build folder)
# and `work` (a folder of the caller's) first; call start_wine_screen, and
# stop_wine_screen at exit.

source "$(dirname "${BASH_SOURCE[0]}")/../../testing/waiting.sh"

# Started in the background, the process wine-run.sh becomes is Kismo.exe
# itself: its pid is the program's (keep it in `kismo` to have it ended
# should it not end).
wine_run=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine" && pwd)/wine-run.sh
run() { "$wine_run" "$build" "$@"; }
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEPREFIX=$build/wine-prefix
xvfb_pid= kismo= zelnor=

windows_path() { echo "Z:${1//\//\\}"; }

# start_wine_screen WIDTH HEIGHT: an Xvfb screen as DISPLAY, Zelnor.dll
# registered. Wine's desktop belongs to the prefix's server: the programs
# start one on this screen once the server before has ended.
start_wine_screen() {
  "$wineserver" -w
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  wait_until 20 test -s "$work/display" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(head -n1 "$work/display")
  zelnor=$(windows_path "$build/Zelnor.dll")
  run regsvr32 /s "$zelnor" || { echo "regsvr32 could not register Zelnor.dll" >&2; return 1; }
}

# Wine's processes end before their display does.
stop_wine_screen() {
  [[ -n $kismo ]] && kill "$kismo" 2>/dev/null
  [[ -n $zelnor ]] && run regsvr32 /s /u "$zelnor"
  "$wineserver" -w 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  return 0
}

# write_fortune_database FILE LINE...: a database of one fortune made of
# the lines, with its version-1 index FILE.dat: five big-endian words
# (version, count, longest, shortest, flags), the delimiter and its
# padding, then the offsets of the fortune and of the text's end.
write_fortune_database() {
  local file=$1
  shift
  printf '%s\n' "$@" "%" >"$file"
  local size length
  size=$(stat -c %s "$file")
  length=$((size - 2))
  word() { printf "\\x$(printf %02x $(($1 >> 24 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 & 255)))"; }
  { word 1; word 1; word "$length"; word "$length"; word 0; printf '%%\0\0\0'; word 0; word "$size"; } >"$file.dat"
}

# The shown windows called "Kismo", newest last (a message box is one).
kismo_windows() { xdotool search --onlyvisible --name '^Kismo$' 2>/dev/null; }
