#!/usr/bin/env bash
# Checks the shipped fortunes and what the build made of them: every text is
# valid UTF-8 and indexed beside its copy, the rotated ones carry the rotation
# flag, and there are fortunes on both sides of the 160-character line.
# usage: check_fortunes.sh SOURCE_DIR BUILT_DIR "ROTATED NAMES"
set -euo pipefail
source_dir=$1 built_dir=$2 rotated=" $3 "
status=0
fail() { echo "FAIL: $*"; status=1; }

total=0
for text in "$source_dir"/*; do
  name=$(basename "$text")
  iconv -f UTF-8 -t UTF-8 "$text" >/dev/null 2>&1 || fail "$name is not valid UTF-8"
  cmp -s "$text" "$built_dir/$name" || fail "$name is not copied into $built_dir"
  index="$built_dir/$name.dat"
  [[ -f "$index" ]] || { fail "$name has no index"; continue; }
  version=$(od -An -tu1 -j3 -N1 "$index" | tr -d ' ')
  count=$(( $(od -An -tu1 -j4 -N4 "$index" | awk '{print ($1*16777216)+($2*65536)+($3*256)+$4}') ))
  flags=$(od -An -tu1 -j19 -N1 "$index" | tr -d ' ')
  [[ "$version" == 1 ]] || fail "$name.dat has version $version"
  expected=$(( $(grep -c '^%$' "$text") + 1 ))
  [[ "$count" == "$expected" ]] || fail "$name.dat counts $count fortunes, the text has $expected"
  if [[ "$rotated" == *" $name "* ]]; then
    [[ "$flags" == 4 ]] || fail "$name.dat lacks the rotation flag"
  else
    [[ "$flags" == 0 ]] || fail "$name.dat has flags $flags"
  fi
  total=$((total + count))
done
[[ $total -ge 200 ]] || fail "only $total fortunes"

# Lengths as the server counts them: tabs widened to eight, line ends as
# CR LF, the last line feed dropped.
read -r long short < <(cat "$source_dir"/* | awk -v RS='\n%\n' '
  { text = $0; sub(/\n$/, "", text)
    tabs = gsub(/\t/, "", text); lines = gsub(/\n/, "", text)
    if (length(text) + 8 * tabs + 2 * lines >= 160) long++; else short++ }
  END { print long + 0, short + 0 }')
[[ $long -ge 3 ]] || fail "only $long long fortunes"
[[ $short -ge 3 ]] || fail "only $short short fortunes"
grep -q $'\t' "$source_dir"/* || fail "no fortune has a tab"
echo "$total fortunes, $long of them long"
exit $status
