#!/usr/bin/python3
"""Asks KWin and Plasma's shell, over the session bus:
  kwin_call.py screenshot FILE   saves the whole workspace as a PNG
  kwin_call.py plasma SCRIPT     runs a Plasma desktop script (panels, widgets)

KWin writes a screenshot's pixels into a pipe it is handed, as rows of
32-bit BGRA; the reply says the size and the row stride."""
import os
import subprocess
import sys

from gi.repository import Gio, GLib


def screenshot(bus, path):
    reading, writing = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(writing)
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
        GLib.Variant("(a{sv}h)", ({}, 0)), GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 20000, fds, None)
    os.close(writing)
    info = reply.unpack()[0]
    size = info["stride"] * info["height"]
    pixels = bytearray()
    with os.fdopen(reading, "rb") as pipe:
        while len(pixels) < size:
            chunk = pipe.read(size - len(pixels))
            if not chunk:
                break
            pixels += chunk
    if len(pixels) < size:
        print("the screenshot ended early", file=sys.stderr)
        return 1
    width = info["stride"] // 4
    convert = subprocess.run(
        ["convert", "-size", f"{width}x{info['height']}", "-depth", "8", "bgra:-", "-crop",
         f"{info['width']}x{info['height']}+0+0", "+repage", "-alpha", "off", path], input=bytes(pixels))
    return convert.returncode


def plasma(bus, script):
    bus.call_sync("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell", "evaluateScript",
                  GLib.Variant("(s)", (script,)), None, Gio.DBusCallFlags.NONE, 20000, None)
    return 0


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
try:
    sys.exit(screenshot(bus, sys.argv[2]) if sys.argv[1] == "screenshot" else plasma(bus, sys.argv[2]))
except GLib.Error as error:
    print(error.message, file=sys.stderr)
    sys.exit(1)
