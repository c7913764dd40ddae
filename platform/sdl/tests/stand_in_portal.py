#!/usr/bin/python3
"""A stand-in for the freedesktop settings portal on the test's own session bus: it owns
org.freedesktop.portal.Desktop and answers org.freedesktop.portal.Settings' ReadOne and Read
for org.freedesktop.appearance color-scheme. Each SIGUSR1 flips the value between light (2)
and dark (1) and emits SettingChanged. It writes READY_FILE once it owns the name.
Usage: stand_in_portal.py INITIAL(0|1|2) READY_FILE   (under Debian's /usr/bin/python3)"""
import signal
import sys

import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.freedesktop.portal.Settings">
  <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method>
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  <property name="version" type="u" access="read"/>
</interface></node>"""
PATH = "/org/freedesktop/portal/desktop"

value = int(sys.argv[1])
ready_file = sys.argv[2]
connection = None


def call(conn, sender, path, interface, method, params, invocation):
    namespace, key = params.unpack()
    if namespace != "org.freedesktop.appearance" or key != "color-scheme":
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
        return
    scheme = GLib.Variant("u", value)
    # Read, the older method, wraps the value in one variant more.
    out = GLib.Variant("v", scheme) if method == "ReadOne" else GLib.Variant("v", GLib.Variant("v", scheme))
    print("portal: %s -> %d" % (method, value), flush=True)
    invocation.return_value(GLib.Variant.new_tuple(out))


def flip():
    global value
    value = 1 if value != 1 else 2
    connection.emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                           GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme",
                                                  GLib.Variant("u", value))))
    print("portal: SettingChanged -> %d" % value, flush=True)
    return GLib.SOURCE_CONTINUE


def acquired(conn, name):
    open(ready_file, "w").write("ready\n")


connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
connection.register_object(PATH, node.interfaces[0], call, lambda *a: GLib.Variant("u", 2), None)
Gio.bus_own_name_on_connection(connection, "org.freedesktop.portal.Desktop",
                               Gio.BusNameOwnerFlags.NONE, acquired, None)
loop = GLib.MainLoop()
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, flip)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or GLib.SOURCE_REMOVE)
loop.run()
