# Counting a shell test's failed checks and reporting them, for every shell
# test: `check` runs a command that must succeed, `fail` records a failure
# the test found itself, `finish` reports and ends the test. Source it.
failures=0

fail() {  # fail MESSAGE: counts a failed check and says what failed
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

check() {  # check LABEL COMMAND...: the command must succeed
  "${@:2}" || fail "$1"
}

finish() {  # finish NAME: reports and ends with 1 when any check failed
  [ $failures -eq 0 ] && echo "$1: all checks passed"
  exit $((failures != 0))
}
