#!/bin/bash
# Opens the real window under a virtual X display and checks that its WM_CLASS
# is the desktop entry's StartupWMClass, which is how a launcher or task bar
# matches the window to the entry and its icon.
# Usage (under xvfb-run): window_class_test.sh build/pelmora ENTRY.desktop
set -u
app=$1
entry=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$class" ] || { echo "$entry has no StartupWMClass"; exit 1; }

env -u SDL_VIDEO_X11_WMCLASS -u SDL_VIDEO_WAYLAND_WMCLASS SDL_AUDIODRIVER=dummy \
    "$app" --data-dir "$work/data" 2>"$work/err" >/dev/null &
pid=$!
wid=
for _ in $(seq 100); do
    wid=$(xdotool search --name '^Pelmora$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { echo "no window appeared"; cat "$work/err"; kill $pid; exit 1; }
# WM_CLASS is the instance name, then the class.
regex="^${class//./\\.}\$"
by_class=$(xdotool search --class "$regex" 2>/dev/null | grep -x "$wid")
by_name=$(xdotool search --classname "$regex" 2>/dev/null | grep -x "$wid")
kill -TERM $pid
wait $pid
[ -n "$by_class" ] || { echo "the window's class is not $class"; exit 1; }
[ -n "$by_name" ] || { echo "the window's instance name is not $class"; exit 1; }
echo "ok: WM_CLASS $class"
