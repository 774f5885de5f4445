#!/usr/bin/env bash
# Times `kismo-fortune-index --import` of many small databases: a first
# import into an empty folder and a second one over it, which checks and
# replaces every copy. Their cost should grow in step with the number of
# databases; the times for a tenth of the count are printed beside them.
# Usage: bench/import/run.sh BUILD_DIR [DATABASES]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
count=${2:-10000}
tool="$build/kismo-fortune-index"
[[ -x "$tool" ]] || { echo "missing $tool" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One version-1 database, copied under many names (the import reads only
# the header of a source index).
make_source() {  # make_source FOLDER COUNT
  mkdir -p "$1"
  printf 'One.\n%%\nTwo, a little longer.\n%%\nThree.\n' >"$1/db0"
  "$tool" -s "$1/db0"
  for ((i = 1; i < $2; i++)); do
    cp "$1/db0" "$1/db$i"
    cp "$1/db0.dat" "$1/db$i.dat"
  done
}

seconds() {  # seconds COMMAND...: the wall time of one run
  local start=$EPOCHREALTIME
  "$@"
  awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { print end - start }'
}

for n in $((count / 10)) "$count"; do
  make_source "$work/source$n" "$n"
  first=$(seconds "$tool" --import -s "$work/source$n" "$work/dest$n")
  again=$(seconds "$tool" --import -s "$work/source$n" "$work/dest$n")
  printf '%6d databases: first import %6.2f s, repeated %6.2f s\n' "$n" "$first" "$again"
done
