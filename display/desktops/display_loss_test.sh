#!/usr/bin/env bash
# Kismo when its display fails it: a server that accepts the connection
# and never answers (a stopped Xvfb, a Wayland socket nobody reads), a
# window another client destroys, the server ending under a shown window,
# and a window layer the user named that cannot run.
#   display_loss_test.sh BUILD_DIR
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/headless_session.sh"

last=/tmp/kismo/app/LastFort.txt

start_kismo() {
  rm -f "$last"
  /tmp/kismo/app/kismo "$@" >/tmp/kismo.out 2>/tmp/kismo.err &
  kismo_pid=$!
  session_pids+=("$kismo_pid")
}

# ends_with STATUS [SECONDS]: the program ends with that status.
ends_with() {
  wait_for_exit "$kismo_pid" "${2:-30}"
  [[ $exit_status == "$1" ]] || { echo "status $exit_status, stderr: $(cat /tmp/kismo.err)"; return 1; }
}

said() { grep -q "$1" /tmp/kismo.err || { echo "stderr: $(cat /tmp/kismo.err)"; return 1; }; }
saved_what_was_printed() { [[ -s /tmp/kismo.out && -s $last ]] && tr -d '\r' <"$last" | grep -qxF "$(head -n1 /tmp/kismo.out)"; }
saved() { [[ -s $last ]]; }

start_x_server 800x600x24 || exit 1

# A server that accepts and never answers: the fortune is printed and
# saved, then the program says the display did not answer and ends with 1.
kill -STOP "$x_server_pid"
start_kismo
check "a silent display ends the program with status 1" ends_with 1 30
check "it says the display did not answer" said "did not answer within 5 seconds"
check "the fortune was printed and saved first" saved_what_was_printed
kill -CONT "$x_server_pid"

# A Wayland compositor that accepts and never answers: the same, with no X
# display to fall back to.
/usr/bin/python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen()
held = []
while True:
    held.append(server.accept()[0])
' "$XDG_RUNTIME_DIR/wayland-silent" &
session_pids+=($!)
wait_until 20 test -S "$XDG_RUNTIME_DIR/wayland-silent"
rm -f "$last"
env -u DISPLAY WAYLAND_DISPLAY=wayland-silent /tmp/kismo/app/kismo >/tmp/kismo.out 2>/tmp/kismo.err &
kismo_pid=$!
session_pids+=("$kismo_pid")
check "a silent compositor ends the program with status 1" ends_with 1 30
check "it says the compositor did not answer" said "Wayland compositor \"wayland-silent\" did not answer within 5 seconds"
check "the fortune was printed and saved first" saved_what_was_printed

# A window destroyed by another client ends the program as a close does.
start_kismo
if window=$(shown_window "$kismo_pid"); then
  xdotool windowclose "$window"
  check "a destroyed window ends the program with status 0" ends_with 0
else
  check "the window is shown" false
fi

# A window layer the user named that cannot run says why and falls back.
for case in "wayland|WAYLAND_DISPLAY=no-such-compositor|cannot connect to the Wayland compositor" \
  "x11|DISPLAY=:4711|cannot open the X display \":4711\"" \
  "gtk|DISPLAY=$DISPLAY|libkismo-gtk.so is not installed"; do
  IFS='|' read -r layer display reason <<<"$case"
  env KISMO_WINDOW_LAYER="$layer" "$display" /tmp/kismo/app/kismo >/tmp/kismo.out 2>/tmp/kismo.err
  check "KISMO_WINDOW_LAYER=$layer ($display) ends with 0" test $? -eq 0
  check "KISMO_WINDOW_LAYER=$layer says why it cannot run" said "$reason"
  check "KISMO_WINDOW_LAYER=$layer prints the fortune" test -s /tmp/kismo.out
done

# The server ending under a shown window: a message and status 1; the
# fortune saved before stays.
start_kismo
if shown_window "$kismo_pid" >/dev/null; then
  kill "$x_server_pid"
  check "a display that ends under the window ends the program with status 1" ends_with 1
  check "it says the display was lost" said "connection to the display was lost"
  check "the saved fortune stays" saved
else
  check "the window is shown" false
fi
finish "display loss"
