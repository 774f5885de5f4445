#!/usr/bin/env bash
# Runs a Wayland client with the protocol trace on and prints two times in
# milliseconds from its start: until it commits its first drawing (asking
# for a frame callback as it does), and until the compositor reports that
# frame done, that is on the screen (the "done" of that frame callback, not
# of a round trip). The client is then stopped.
#   first_frame.sh PROGRAM [ARGUMENT...]
set -uo pipefail
start=$EPOCHREALTIME
coproc client { WAYLAND_DEBUG=client exec "$@" 2>&1 >/dev/null; }
client_pid=$client_PID  # bash forgets the variable once the client ends
frame_callbacks=" "
committed=
shown=
while IFS= read -r line <&"${client[0]}"; do
  if [[ $line =~ wl_surface@[0-9]+\.frame\(new\ id\ wl_callback@([0-9]+)\) ]]; then
    frame_callbacks+="${BASH_REMATCH[1]} "
    [[ -n $committed ]] || committed=$EPOCHREALTIME
  elif [[ $line =~ wl_callback@([0-9]+)\.done && $frame_callbacks == *" ${BASH_REMATCH[1]} "* ]]; then
    shown=$EPOCHREALTIME
    break
  fi
done
kill "$client_pid" 2>/dev/null
wait "$client_pid" 2>/dev/null
[[ -n $shown ]] || { echo "no frame was shown" >&2; exit 1; }
awk -v start="$start" -v committed="$committed" -v shown="$shown" \
  'BEGIN { printf "%.1f %.1f\n", (committed - start) * 1000, (shown - start) * 1000 }'
