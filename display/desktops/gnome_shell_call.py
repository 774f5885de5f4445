#!/usr/bin/python3
"""Asks GNOME Shell for what only trusted programs may ask:
  gnome_shell_call.py leave-overview   closes the overview it starts in
  gnome_shell_call.py screenshot FILE  saves the screen as a PNG

The shell knows the programs it trusts by their name on the session bus;
this one takes the name of the desktop's own screenshot tool for the
moment of the call."""
import sys

from gi.repository import Gio, GLib

loop = GLib.MainLoop()
status = 1


def call(connection, path, interface, method, arguments):
    return connection.call_sync("org.gnome.Shell", path, interface, method, arguments, None,
                                Gio.DBusCallFlags.NONE, 20000, None)


def ask(connection, _name):
    global status
    try:
        if sys.argv[1] == "leave-overview":
            call(connection, "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set",
                 GLib.Variant("(ssv)", ("org.gnome.Shell", "OverviewActive", GLib.Variant("b", False))))
            status = 0
        else:
            reply = call(connection, "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot", "Screenshot",
                         GLib.Variant("(bbs)", (False, False, sys.argv[2])))
            status = 0 if reply.unpack()[0] else 1
    except GLib.Error as error:
        print(error.message, file=sys.stderr)
    loop.quit()


def lost(_connection, _name):
    print("the screenshot tool's bus name is taken", file=sys.stderr)
    loop.quit()


Gio.bus_own_name(Gio.BusType.SESSION, "org.gnome.Screenshot", Gio.BusNameOwnerFlags.NONE, None, ask, lost)
loop.run()
sys.exit(status)
