# Sourced by the shell tests and benchmarks that drive programs on a test
# desktop: waiting for a condition, and for a program to end.

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds, for at most
# SECONDS.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# ended PID: true once the process has ended (a zombie waiting to be reaped
# included).
ended() {
  local state
  state=$(ps -o stat= -p "$1") || return 0
  [[ $state == Z* ]]
}

# wait_for_exit PID [SECONDS]: waits for the process to end (20 seconds at
# most) and sets exit_status to its status, or to "timeout".
wait_for_exit() {
  exit_status=timeout
  wait_until "${2:-20}" ended "$1" || return
  wait "$1"
  exit_status=$?
}
