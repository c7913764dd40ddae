#!/bin/bash
# The window follows the desktop's light or dark preference live: on a
# session bus of the test's own, a stand-in settings portal says light, the
# window paints light; the portal's SettingChanged says dark, and the open
# window repaints dark without a restart, and back. While the window idles,
# the thread that listens costs no CPU time. --theme black stands over the
# portal's word.
# Usage (under xvfb-run): window_theme_test.sh build/pelmora
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/err" "$work/portal.log" "$work/bus.log" 2>/dev/null; exit 1; }

cat > "$work/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork 2>"$work/bus.log" &
pids+=($!)
for _ in $(seq 50); do [ -S "$work/bus" ] && break; sleep 0.1; done
[ -S "$work/bus" ] || fail "the test's session bus did not start"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus

/usr/bin/python3 "$here/stand_in_portal.py" 2 "$work/portal.ready" >"$work/portal.log" 2>&1 &
portal=$!
pids+=($portal)
for _ in $(seq 100); do [ -e "$work/portal.ready" ] && break; sleep 0.1; done
[ -e "$work/portal.ready" ] || fail "the stand-in portal did not start"

start() { # extra options
    PELMORA_LOG_THEME=1 SDL_AUDIODRIVER=dummy "$app" --data-dir "$work/data" "$@" 2>"$work/err" >/dev/null &
    pid=$!
    pids+=($pid)
    wid=
    for _ in $(seq 100); do
        wid=$(xdotool search --name '^Pelmora$' 2>/dev/null | head -1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "no window appeared"
    sleep 0.7
}

# The colour at design units (X, Y) of the window, as #RRGGBB; Y from the
# top of the app bar's strip, 64 units above the game area.
colour_at() { # x y
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    read -r px py < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN {
        s = w / 640; if (h / 1200 < s) s = h / 1200
        printf "%d %d\n", (w - 640 * s) / 2 + x * s, (h - 1200 * s) / 2 + y * s }')
    import -window "$wid" "$work/shot.png" 2>/dev/null
    convert "$work/shot.png" -crop "1x1+$px+$py" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1
}
# The game area's ground near its top left corner (an advert, once shown,
# covers it), and the app bar's, always in sight.
ground() { colour_at 12 76; }
bar() { colour_at 300 4; }

# Waits for the log to tell the nth change of theme, then for its paint.
wait_theme() { # count name
    for _ in $(seq 50); do
        [ "$(grep -c "^pelmora: theme $2 (portal)" "$work/err")" -ge "$1" ] && { sleep 0.5; return 0; }
        sleep 0.1
    done
    fail "the window did not turn $2"
}

light='#FAF9F6'
dark='#111A1C'
black='#000000'
light_bar='#0B3B40'
dark_bar='#0A1F22'

start
sleep 0.5
grep -q "^portal: ReadOne -> 2" "$work/portal.log" || fail "the window did not ask the portal"
[ "$(ground)" = "$light" ] || fail "with the portal saying light the ground is $(ground), not $light"
echo "ok   the portal says light: the window is light"

kill -USR1 $portal  # now dark
wait_theme 1 dark
[ "$(ground)" = "$dark" ] || fail "after SettingChanged to dark the ground is $(ground), not $dark"
[ "$(bar)" = "$dark_bar" ] || fail "after SettingChanged to dark the app bar is $(bar), not $dark_bar"
[ -n "${PELMORA_SHOTS:-}" ] && cp "$work/shot.png" "$PELMORA_SHOTS/window_dark.png"
echo "ok   SettingChanged to dark repaints the open window dark"

# Idle: the listening thread's CPU time (user + system ticks) over three seconds.
task=$(grep -lx pelmora-scheme /proc/$pid/task/*/comm 2>/dev/null | head -1)
[ -n "$task" ] || fail "no thread named pelmora-scheme"
ticks() { awk '{ print $14 + $15 }' "$(dirname "$task")/stat"; }
before=$(ticks); sleep 3; after=$(ticks)
[ $((after - before)) -le 1 ] || fail "the listening thread used $((after - before)) ticks in 3 s idle"
echo "ok   the listening thread used $((after - before)) clock ticks in 3 s of idling"

kill -USR1 $portal  # back to light
wait_theme 1 light
[ "$(bar)" = "$light_bar" ] || fail "after SettingChanged to light the app bar is $(bar), not $light_bar"
echo "ok   and back to light"

kill -TERM $pid
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit status $status"
echo "ok   the window ends cleanly with the portal's watch"

start --theme black
[ "$(ground)" = "$black" ] && [ "$(bar)" = "$black" ] || fail "with --theme black the ground is $(ground), not $black"
kill -TERM $pid
wait $pid
echo "ok   --theme black stands over the portal"
echo "ok"
