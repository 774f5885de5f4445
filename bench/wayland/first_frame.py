#!/usr/bin/env python3
"""Runs a Wayland client with the protocol trace on and prints, in
milliseconds, the time from its start until the compositor reports the
first frame of a surface done (the frame callback's "done"). The client is
then stopped.
   first_frame.py PROGRAM [ARGUMENT...]"""
import os
import re
import subprocess
import sys
import time

FRAME_REQUEST = re.compile(r"wl_surface@\d+\.frame\(new id wl_callback@(\d+)\)")


def main():
    environment = dict(os.environ, WAYLAND_DEBUG="client")
    start = time.monotonic()
    child = subprocess.Popen(sys.argv[1:], env=environment, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
    frame_callbacks = set()
    elapsed = None
    for line in child.stderr:
        asked = FRAME_REQUEST.search(line)
        if asked:
            frame_callbacks.add(asked.group(1))
            continue
        done = re.search(r"wl_callback@(\d+)\.done", line)
        if done and done.group(1) in frame_callbacks:
            elapsed = (time.monotonic() - start) * 1000
            break
    child.terminate()
    child.wait()
    if elapsed is None:
        sys.exit("no frame was shown")
    print(f"{elapsed:.1f}")


if __name__ == "__main__":
    main()
