#!/usr/bin/env bash
# A fortune from the shell: regsvr and dispcall with libzelnor.so, on a
# database of one fortune, in a registry of its own.
set -u
build=$1
. "$(dirname "$0")/../../testing/checks.sh"
. "$(dirname "$0")/../../testing/fortune_database.sh"

mkdir "$work/fortunes"
printf 'Two lines\nof wisdom.\n%%\n' >"$work/fortunes/wisdom"
index_fortunes "$build" "$work/fortunes/wisdom" || exit 1
"$build/kismo-regsvr" "$build/libzelnor.so" >/dev/null || exit 1

"$build/kismo-dispcall" -0 Zelnor.Fortune "sFortuneDir=$work/fortunes" sFortune iFortuneLen LastError >"$work/out"
check "draws a fortune with its length and no error" cmp -s "$work/out" <(printf 'Two lines\r\nof wisdom.\00021\0\0')

"$build/kismo-dispcall" Zelnor.Fortune iLimitLength=32768 2>"$work/error"
check "an overflow ends with 1" test $? -eq 1
check "an overflow says so" grep -qx "kismo-dispcall: iLimitLength: Overflow" "$work/error"
"$build/kismo-dispcall" Zelnor.Fortune sFortuneDir 2>"$work/error"
check "a write-only property cannot be read" grep -q "Member not found" "$work/error"

finish "zelnor dispcall"
