#!/usr/bin/python3
"""Asks KWin and Plasma's shell, over the session bus:
  kwin_call.py screenshot FILE   saves the whole workspace as a PNG
  kwin_call.py plasma SCRIPT     runs a Plasma desktop script (panels, widgets)
  kwin_call.py windows MARK      has KWin write a line "js: MARK PID CAPTION" to
                                 its standard error for each window it manages
                                 (the windows task lists show)

KWin writes a screenshot's pixels into a pipe it is handed, as rows of
32-bit BGRA; the reply says the size and the row stride."""
import os
import subprocess
import sys
import tempfile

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


def windows(bus, mark):
    with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False) as script:
        script.write('workspace.clientList().forEach(function (w) { print("%s " + w.pid + " " + w.caption); });' % mark)
    try:
        def scripting(method, arguments):
            return bus.call_sync("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method, arguments, None,
                                 Gio.DBusCallFlags.NONE, 20000, None)
        scripting("loadScript", GLib.Variant("(ss)", (script.name, mark)))
        scripting("start", None)
        scripting("unloadScript", GLib.Variant("(s)", (mark,)))
    finally:
        os.unlink(script.name)
    return 0


commands = {"screenshot": screenshot, "plasma": plasma, "windows": windows}
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
try:
    sys.exit(commands[sys.argv[1]](bus, sys.argv[2]))
except GLib.Error as error:
    print(error.message, file=sys.stderr)
    sys.exit(1)
