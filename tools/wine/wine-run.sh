#!/usr/bin/env bash
# Runs a Windows program of the build under wine64, in the build folder's
# own Wine prefix (never the user's ~/.wine), made on first use:
#   wine-run.sh BUILD_DIR PROGRAM [ARGUMENT...]
# Wine's own chatter is silenced; the program's output and exit status pass
# through. 32-bit programs cannot run here: only the 64-bit build is run.
set -euo pipefail
build=$(cd "$1" && pwd)
shift

export WINEPREFIX="$build/wine-prefix" WINEARCH=win64 WINEDEBUG=-all
# No .NET or HTML engine: nothing here needs them, and Wine would offer to
# download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=${KISMO_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

# The first user makes the prefix; the others wait for it.
if [[ ! -f "$WINEPREFIX/.kismo-ready" ]]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [[ ! -f "$WINEPREFIX/.kismo-ready" ]]; then
      DISPLAY= "$wine" wineboot --init >/dev/null 2>&1 || true
      "$wineserver" -w
      touch "$WINEPREFIX/.kismo-ready"
    fi
  ) 9>"$build/wine-prefix.lock"
fi

exec "$wine" "$@"
