#!/bin/bash
# A first training day in the real window by taps, then the same day played
# through the window's accessibility tree alone (screen_reader_day.py), on a
# private session bus with AT-SPI's bus and registry switched on: both must
# leave the same save file, but for the moment of the next training day,
# which follows the clock. Each screen's tree, as the screen reader read it,
# must equal the kept one, FIXTURE (with --update it is written instead).
# Usage (under xvfb-run): window_screen_reader_test.sh build/pelmora FIXTURE [--update]
set -u
here=$(cd "$(dirname "$0")" && pwd)
app=$1
fixture=$2
update=${3:-}

if [ -z "${PELMORA_PRIVATE_BUS:-}" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    "$here/window_first_day_test.sh" "$app" taps "$work/taps.ini" >"$work/taps.log" ||
        { echo "the day by taps failed"; cat "$work/taps.log"; exit 1; }
    PELMORA_PRIVATE_BUS=$work dbus-run-session -- "$0" "$@"
    exit $?
fi
work=$PELMORA_PRIVATE_BUS

/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/launcher.log" &
launcher=$!
stop() { kill "$@" 2>/dev/null; wait "$@" 2>/dev/null; }
fail() { echo "$1"; [ -f "$work/err" ] && grep -v '^pelmora: frame' "$work/err" | tail -5; stop $launcher; exit 1; }
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        variant:boolean:true >/dev/null 2>&1 && break
    sleep 0.1
done

mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config BROWSER=true SDL_AUDIODRIVER=dummy \
    PELMORA_LOG_FRAMES=1 "$app" --data-dir "$work/data" 2>"$work/err" >/dev/null &
pid=$!
/usr/bin/python3 "$here/screen_reader_day.py" "$work/err" "$work/trees" ||
    { stop $pid; fail "the day through the accessibility tree failed"; }
kill -TERM $pid
wait $pid
status=$?
stop $launcher
[ $status -eq 0 ] || fail "exit status $status"

if [ "$update" = --update ]; then
    cp "$work/trees" "$fixture"
    echo "wrote $fixture"
elif ! diff -u "$fixture" "$work/trees"; then
    echo "the screens' trees differ from $fixture"
    exit 1
fi
if ! diff <(grep -v '^Nextworkout' "$work/taps.ini") <(grep -v '^Nextworkout' "$work/data/savedata.ini"); then
    echo "the day through the accessibility tree left another save file than the day by taps"
    exit 1
fi
cat "$work/data/savedata.ini"
echo ok
