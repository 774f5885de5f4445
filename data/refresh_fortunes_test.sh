#!/usr/bin/env bash
# The fortune collection that refresh-fortunes keeps: our fortunes and a
# version-1 copy of a distribution-like folder (version-2 indexes, a
# subfolder, a name that is ours too). A changed, an added and a removed
# database show after a refresh, and 1,000 draws through the server from the
# changed database are each one of its fortunes, never a torn piece.
# Usage: refresh_fortunes_test.sh BUILD_DIR
set -u
build=$1
. "$(dirname "$0")/../testing/checks.sh"
unset KISMO_REGISTRY  # the build folder's own registry names the server

system="$work/system"
collection="$work/state/fortunes"
refresh() { "$build/refresh-fortunes" "$build/fortunes" "$system" "$collection"; }
database() {  # database NAME TEXT: writes a text and its version-2 index
  mkdir -p "$(dirname "$system/$1")"
  printf '%s' "$2" >"$system/$1"
  strfile -s "$system/$1" "$system/$1.dat"
}

# --help and --version answer as every tool does; a wrong call says how to
# call it, ends with 2 and leaves everything alone.
version=$(sed -n 's/^#define KISMO_VERSION "\(.*\)"$/\1/p' "$build/generated/common/version.h")
check "--help" grep -q '^usage: refresh-fortunes \[OURS SYSTEM COLLECTION\]$' <("$build/refresh-fortunes" --help)
check "--version" test "$("$build/refresh-fortunes" --version)" = "refresh-fortunes $version"
for wrong in "--force" "$build/fortunes $system" "$build/fortunes $system $collection extra"; do
  # shellcheck disable=SC2086  # the case is its words
  "$build/refresh-fortunes" $wrong >"$work/out" 2>"$work/err"
  check "'$wrong' ends with 2" test $? -eq 2
  check "'$wrong' shows the usage" grep -q '^usage: refresh-fortunes' "$work/err"
  check "'$wrong' touches nothing" test ! -e "$(dirname "$collection")" -a ! -s "$work/out"
done

database alpha $'Short.\n%\nA second, somewhat longer fortune.\n%\nThird.\n'
database off/beta $'Beta one.\n%\nBeta two.\n'
database work $'Not ours.\n%\nNor this.\n'
check "first refresh" refresh
check "the collection is a link to a whole folder" test -L "$collection" -a -d "$collection/"
check "ours are there" cmp -s "$collection/computing" "$build/fortunes/computing"
check "ours keep their name" cmp -s "$collection/work" "$build/fortunes/work"
check "the system's are copies" test -f "$collection/alpha" -a ! -L "$collection/alpha"
check "with version-1 indexes" test "$(od -An -tu1 -j3 -N1 "$collection/alpha.dat" | tr -d ' ')" = 1
check "subfolders flattened" test -f "$collection/off%2Fbeta.dat"
first=$(readlink "$collection")

database alpha $'A changed first fortune, longer than any before it.\n%\nAnd a second.\n'
database gamma $'Gamma.\n%\nGamma again.\n'
rm "$system/off/beta" "$system/off/beta.dat"
check "second refresh" refresh
check "the changed text" cmp -s "$collection/alpha" "$system/alpha"
check "the added one" test -f "$collection/gamma.dat"
check "the removed one" test ! -e "$collection/off%2Fbeta" -a ! -e "$collection/off%2Fbeta.dat"
check "the previous folder stays for its readers" test -d "$(dirname "$collection")/$first"
check "third refresh" refresh
check "older folders go" test ! -e "$(dirname "$collection")/$first"

calls=()
for _ in $(seq 1000); do calls+=(sFortune); done
"$build/kismo-dispcall" -0 Zelnor.Fortune "sFortuneDir=$collection" sUseFortuneFile=alpha "${calls[@]}" \
  >"$work/draws" 2>"$work/error"
check "1,000 draws" test $? -eq 0
# Each draw is one line of the new text; a stale index would cut elsewhere.
torn=$(tr '\0' '\n' <"$work/draws" | tr -d '\r' | sort -u |
  grep -cvxF -e "A changed first fortune, longer than any before it." -e "And a second.")
check "no torn fortune" test "$torn" -eq 0
check "both fortunes drawn" test "$(tr '\0' '\n' <"$work/draws" | sort -u | grep -c .)" -eq 2

state=$(dirname "$collection")
whole() {  # the collection leads to a whole generation and nothing else is left
  [ -f "$collection/computing.dat" ] && [ -f "$collection/alpha.dat" ] && [ ! -e "$state/.fortunes.link" ] &&
    [ "$(find "$state" -mindepth 1 -maxdepth 1 -name '.fortunes.*' | wc -l)" -le 2 ]
}

# A run killed between making its new link and renaming it over the
# collection leaves that link; the next run must not follow it.
mkdir "$state/.fortunes.killed" "$state/.fortunes.new.killed"
touch "$state/.fortunes.killed/keep" "$state/.fortunes.new.killed/partial"
ln -s .fortunes.killed "$state/.fortunes.link"
check "a refresh after a killed one" refresh
check "clears what the killed run left" whole
check "and does not switch to it" test "$(readlink "$collection")" != .fortunes.killed

# The same, killed for real: mv is slowed, and each run is killed once its
# staging folder or its new link appears; each next refresh repairs the
# collection.
mkdir "$work/slow"
printf '#!/bin/sh\nsleep 0.2\nexec /bin/mv "$@"\n' >"$work/slow/mv"
chmod +x "$work/slow/mv"
slow_refresh() { PATH="$work/slow:$PATH" refresh; }
for round in $(seq 6); do
  if ((round % 2)); then mark=".fortunes.new.*"; else mark=".fortunes.link"; fi
  PATH="$work/slow:$PATH" setsid "$build/refresh-fortunes" "$build/fortunes" "$system" "$collection" \
    >/dev/null 2>&1 &
  killed=$!
  for _ in $(seq 500); do
    compgen -G "$state/$mark" >/dev/null && break
    sleep 0.01
  done
  kill -9 -- -$killed 2>/dev/null
  wait $killed 2>/dev/null
  check "refresh after kill $round" refresh
  check "whole after kill $round" whole
done

# Two refreshes at once, repeatedly: both succeed, one after the other.
for round in $(seq 4); do
  slow_refresh >/dev/null 2>&1 &
  other=$!
  slow_refresh >/dev/null 2>&1
  check "the one refresh of round $round" test $? -eq 0
  wait $other
  check "the other refresh of round $round" test $? -eq 0
  check "whole after round $round" whole
done

# A failed run says so by its status and leaves the collection as it was.
before=$(readlink "$collection")
check "a failing import fails the refresh" test "$(KISMO_FORTUNE_INDEX=false refresh 2>/dev/null; echo $?)" -ne 0
check "the collection is as it was" test "$(readlink "$collection")" = "$before"
check "and whole" whole

finish "fortune collection refresh"
