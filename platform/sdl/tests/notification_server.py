#!/usr/bin/python3
# A stand-in desktop notification service for the tests, on the session bus
# the test starts: it records every notification it is shown, one JSON object
# a line (app name, summary, body, actions, hint names), and answers each as
# the file ANSWER says when it is shown: "action" invokes the first action
# that is not "default" and closes the notification, "close" closes it as
# expired, "action-when FILE" invokes the action once FILE exists, anything
# else leaves it open.
# Its process id goes into PIDS, for the test to end it by.
# Usage: notification_server.py LOG ANSWER PIDS
import json
import os
import sys

from gi.repository import Gio, GLib

log_path, answer_path = sys.argv[1], sys.argv[2]
with open(sys.argv[3], "a") as pids:
    pids.write("%d\n" % os.getpid())

INTERFACE = """
<node>
  <interface name='org.freedesktop.Notifications'>
    <method name='GetCapabilities'><arg type='as' direction='out'/></method>
    <method name='Notify'>
      <arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>
      <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>
      <arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>
      <arg type='u' direction='out'/>
    </method>
    <method name='CloseNotification'><arg type='u' direction='in'/></method>
    <method name='GetServerInformation'>
      <arg type='s' direction='out'/><arg type='s' direction='out'/>
      <arg type='s' direction='out'/><arg type='s' direction='out'/>
    </method>
    <signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>
    <signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>
  </interface>
</node>
"""

next_id = [0]


def answer_of():
    try:
        with open(answer_path) as f:
            return f.read().strip()
    except OSError:
        return ""


def emit(connection, sender, name, values):
    connection.emit_signal(None, "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", name, values)


def call(connection, sender, path, interface, method, params, invocation):
    if method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "pelmora-tests", "1", "1.2")))
    elif method == "CloseNotification":
        emit(connection, sender, "NotificationClosed", GLib.Variant("(uu)", (params[0], 3)))
        invocation.return_value(None)
    elif method == "Notify":
        app, _, _, summary, body, actions, hints, _ = params.unpack()
        next_id[0] += 1
        shown = next_id[0]
        with open(log_path, "a") as f:
            f.write(json.dumps({"app": app, "summary": summary, "body": body,
                                "actions": actions, "hints": sorted(hints)}) + "\n")
        invocation.return_value(GLib.Variant("(u)", (shown,)))
        answer = answer_of()
        keys = [actions[i] for i in range(0, len(actions), 2) if actions[i] != "default"]
        def invoke():
            emit(connection, sender, "ActionInvoked", GLib.Variant("(us)", (shown, keys[0])))
            emit(connection, sender, "NotificationClosed", GLib.Variant("(uu)", (shown, 2)))

        def when_there(path):
            if not os.path.exists(path):
                return True
            invoke()
            return False

        if answer == "action" and keys:
            invoke()
        elif answer.startswith("action-when ") and keys:
            GLib.timeout_add(100, when_there, answer[len("action-when "):])
        elif answer == "close":
            emit(connection, sender, "NotificationClosed", GLib.Variant("(uu)", (shown, 1)))


def acquired(connection, name):
    pass


def bus_ready(connection, name):
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object("/org/freedesktop/Notifications", node.interfaces[0], call, None, None)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications",
                 Gio.BusNameOwnerFlags.NONE, bus_ready, acquired, lambda *a: sys.exit(1))
GLib.MainLoop().run()
