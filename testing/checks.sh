# Sourced by the shell tests: a work folder removed at exit, a component
# registry of the test's own inside it, and `check` / `finish` to count and
# report failed checks.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KISMO_REGISTRY=$work/registry.ini
failures=0

check() {  # check LABEL COMMAND...: the command must succeed
  if ! "${@:2}"; then echo "FAIL: $1"; failures=$((failures + 1)); fi
}

finish() {  # finish NAME: report and end with 1 when any check failed
  [ $failures -eq 0 ] && echo "$1: all checks passed"
  exit $((failures != 0))
}
