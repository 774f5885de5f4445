#!/usr/bin/env bash
# dispcall against the sample component, in a registry of its own.
set -u
build=$1
. "$(dirname "$0")/../../testing/checks.sh"
# expect_failure LABEL WORDS ARGS...: dispcall must end with 1 and say WORDS
expect_failure() {
  "$build/kismo-dispcall" "${@:3}" >/dev/null 2>"$work/error"
  local status=$?
  check "$1 ends with 1" test $status -eq 1
  check "$1 says \"$2\"" grep -qF "$2" "$work/error"
}

"$build/kismo-regsvr" "$build/libkismo_sample.so" >/dev/null || exit 1

check "gets and puts in order" test "$("$build/kismo-dispcall" Kismo.Sample sName sname=hello SNAME lLimit=12 iWrites)" \
  = "$(printf 'initial\nhello\n2')"
"$build/kismo-dispcall" -0 Kismo.Sample "sName=two
lines" sName iWrites >"$work/out"
check "separates values by NUL with -0" cmp -s "$work/out" <(printf 'two\nlines\0001\0')

expect_failure "an unknown name" "foo: Unknown name" Kismo.Sample foo
expect_failure "a value of the wrong type" '"abc" is not a value of type Long' Kismo.Sample lLimit=abc
expect_failure "an overflow" "lLimit: Overflow" Kismo.Sample lLimit=32768
expect_failure "a get of a write-only property" "Member not found" Kismo.Sample lLimit
expect_failure "a put of a read-only property" "Member not found" Kismo.Sample iWrites=1
expect_failure "an unregistered name" "Class not registered: No.Such" No.Such sName
check "stops at the first failure" test "$("$build/kismo-dispcall" Kismo.Sample sName=a foo sName 2>/dev/null)" = ""

finish "dispcall"
