#!/usr/bin/env bash
# Runs a Wayland client with the protocol trace on and prints, in
# milliseconds, the time from its start until the compositor reports the
# first frame of a surface done (the "done" of a frame callback, not of a
# round trip). The client is then stopped.
#   first_frame.sh PROGRAM [ARGUMENT...]
set -uo pipefail
start=$EPOCHREALTIME
coproc client { WAYLAND_DEBUG=client exec "$@" 2>&1 >/dev/null; }
client_pid=$client_PID  # bash forgets the variable once the client ends
frame_callbacks=" "
elapsed=
while IFS= read -r line <&"${client[0]}"; do
  if [[ $line =~ wl_surface@[0-9]+\.frame\(new\ id\ wl_callback@([0-9]+)\) ]]; then
    frame_callbacks+="${BASH_REMATCH[1]} "
  elif [[ $line =~ wl_callback@([0-9]+)\.done && $frame_callbacks == *" ${BASH_REMATCH[1]} "* ]]; then
    now=$EPOCHREALTIME
    elapsed=$(awk -v a="$start" -v b="$now" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
    break
  fi
done
kill "$client_pid" 2>/dev/null
wait "$client_pid" 2>/dev/null
[[ -n $elapsed ]] || { echo "no frame was shown" >&2; exit 1; }
echo "$elapsed"
