#!/bin/bash
# Runs a command on a session bus of its own with AT-SPI's bus started and
# switched on, as a desktop with a screen reader has it, so the window's
# figures can be taken with its accessibility tree as well as without:
#   with_accessibility_bus.sh COMMAND [ARGS...]
# With PELMORA_BUS_ONLY=1 the session bus is there but AT-SPI is not, as on
# a desktop without a screen reader.
set -u
if [ -z "${PELMORA_ON_OWN_BUS:-}" ]; then
    PELMORA_ON_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
launcher=
if [ -z "${PELMORA_BUS_ONLY:-}" ]; then
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    launcher=$!
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
            variant:boolean:true >/dev/null 2>&1 && break
        sleep 0.1
    done
fi
"$@"
status=$?
[ -n "$launcher" ] && kill "$launcher" 2>/dev/null
exit $status
