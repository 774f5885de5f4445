#!/usr/bin/env bash
# Time from start until the fortune window's first drawing is committed and
# until the compositor has put it on the screen, under sway (headless,
# pixman): build/kismo drawing a one-fortune database through the
# registered server, on the Wayland window layer. Prints medians and
# quartiles; compare with bench/window/run.sh, which times the X11 window to
# its MapNotify under Xvfb (the commit is the nearer match to a map).
#   bench/wayland/run.sh BUILD_DIR [RUNS]
source "$(dirname "$0")/../prelude.sh" 21 "$@"
source "$here/../../display/wayland/testing/sway_desktop.sh"
source "$here/../../display/wayland/testing/kismo_wayland_app.sh"
for part in kismo libkismo-wayland.so libzelnor.so kismo-regsvr; do
  [[ -e $build/$part ]] || { echo "build/$part is missing: nothing to time"; exit 0; }
done

make_wayland_app "$build" "$sway_dir/kismo" >/dev/null
write_wayland_ini Center
start_sway_desktop 1024x768

results=$sway_dir/times
for ((run = 0; run < runs; run++)); do
  "$here/first_frame.sh" "$sway_dir/kismo/app/kismo" -UFF=one >>"$results"
  sleep 0.2
done
# median and quartiles of one column of the results
summary() {
  cut -d' ' -f"$1" "$results" | sort -n | awk -v what="$2" '
    { t[NR] = $1 }
    END {
      printf "%s (%d runs): median %.1f ms, quartiles %.1f and %.1f ms\n",
        what, NR, t[int((NR + 1) / 2)], t[int((NR + 3) / 4)], t[int((3 * NR + 1) / 4)]
    }'
}
summary 1 "kismo on sway, start to its first drawing committed"
summary 2 "kismo on sway, start to that frame on the screen"
