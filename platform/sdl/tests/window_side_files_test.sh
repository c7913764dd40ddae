#!/bin/bash
# Opens the real window under a virtual X display over a reminders file that
# the app did not write, on a D-Bus session bus of the test's own:
#  1. Lines whose title, body or data is not a text, due at the start or while
#     the app runs, and a last line without a line ending: the app runs on,
#     shows the one reminder it can read, and leaves every other line of the
#     file byte for byte.
#  2. A thousand reminders that piled up while the app was closed, with a
#     desktop notification service that never answers: the window takes
#     presses at once, one banner tells of them, the app quits when told and
#     only the reminder still to come stays in the file.
# Usage (under xvfb-run): window_side_files_test.sh build/pelmora
set -u
app=$1
. "$(dirname "$0")/window_points.sh"
work=$(mktemp -d)
bus=
cleanup() {
    [ -n "$bus" ] && kill "$bus" 2>/dev/null
    # The notification service the bus started for the test, if any.
    [ -f "$work/notifier.pids" ] && xargs -r kill < "$work/notifier.pids" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "$1"
    [ -f "$work/err" ] && cat "$work/err"
    [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
    exit 1
}

# A session bus whose org.freedesktop.Notifications, once asked for, starts
# and never answers, as when D-Bus or the desktop hangs.
mkdir -p "$work/services"
cat > "$work/stuck_notifier" <<EOF
#!/bin/sh
echo \$\$ >> "$work/notifier.pids"
exec sleep 300
EOF
chmod +x "$work/stuck_notifier"
cat > "$work/bus.conf" <<EOF
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$work/bus.conf" --nofork 2>"$work/bus.log" &
bus=$!
for _ in $(seq 50); do [ -S "$work/bus" ] && break; sleep 0.1; done
[ -S "$work/bus" ] || fail "the test's session bus did not start"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus

# The app's clock, a number of seconds on: days since 1899-12-30 in local time.
now() {
    python3 -c 'import datetime, sys
print(repr(((datetime.datetime.now() - datetime.datetime(1899, 12, 30)).total_seconds() + float(sys.argv[1])) / 86400))' "${1:-0}"
}

start() {
    # A config home of its own: the reminders still to come become units there.
    PELMORA_LOG_PRESSES=1 BROWSER=true SDL_AUDIODRIVER=dummy \
        XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" \
        "$app" --data-dir "$work/data" 2>"$work/err" >/dev/null &
    pid=$!
    wid=
    for _ in $(seq 200); do
        kill -0 $pid 2>/dev/null || { wait $pid; fail "the app ended at the start with status $?"; }
        wid=$(xdotool search --pid $pid --name '^Pelmora$' 2>/dev/null | head -1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "no window appeared"
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$wid")"
}

# Clicks a point of the design space.
click() {
    local x y
    read -r x y < <(design_point "$1" "$2")
    xdotool mousemove --window "$wid" "$x" "$y" click 1
}

# Waits until the app has logged a press near (x, y), up to a number of
# tenths of a second.
wait_for_press() {
    for _ in $(seq "$3"); do
        awk -v x="$1" -v y="$2" '$1 == "pelmora:" && $2 == "press" &&
            ($3 - x) ^ 2 < 16 && ($4 - y) ^ 2 < 16 { found = 1 } END { exit !found }' "$work/err" &&
            return 0
        kill -0 $pid 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

quit() {
    kill -TERM $pid  # SDL turns this into the window's quit event
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && fail "the app did not quit within 10 s of being told to"
    wait $pid
    local status=$?
    [ $status -eq 0 ] || fail "exit status $status"
}

# 1. Hostile lines.
mkdir -p "$work/data"
due=$(now -86400)
soon=$(now 4)
printf '%s\n' \
    "{\"fire\":$due,\"title\":5,\"body\":\"b\",\"data\":\"daily_reward\"}" \
    "{\"fire\":$due,\"title\":\"Time to Workout!\",\"body\":null,\"data\":\"daily_reward\"}" \
    "{\"fire\":$due,\"title\":\"Time to Workout!\",\"body\":\"b\",\"data\":[\"daily_reward\"]}" \
    "{\"fire\":$soon,\"title\":\"Time to Workout!\",\"body\":{\"x\":1},\"data\":\"daily_reward\"}" \
    > "$work/kept"
printf '%s' "{\"fire\":$due,\"title\":[],\"body\":\"no line ending\",\"data\":\"daily_reward\"}" >> "$work/kept"
{
    head -n 2 "$work/kept"
    echo "{\"fire\":$due,\"title\":\"Time to Workout!\",\"body\":\"Yesterday's\",\"data\":\"daily_reward\"}"
    tail -n +3 "$work/kept"
} > "$work/data/reminders.jsonl"
start
# Past the moment the line with an object for its body comes due; quitting
# when told shows the frame loop still runs.
sleep 6
kill -0 $pid 2>/dev/null || { wait $pid; fail "the app ended with status $? once a damaged reminder came due"; }
quit
cmp -s "$work/kept" "$work/data/reminders.jsonl" ||
    { diff "$work/kept" "$work/data/reminders.jsonl"; fail "the lines the app did not write were not kept as they were"; }

# 2. A thousand reminders that piled up, and a desktop that never answers.
rm -rf "$work/data"
mkdir -p "$work/data"
printf '[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=%s\n' "$work/stuck_notifier" \
    > "$work/services/org.freedesktop.Notifications.service"
python3 - "$(now)" "$work/data/reminders.jsonl" <<'EOF'
import json, sys
now = float(sys.argv[1])
with open(sys.argv[2], "w") as f:
    for day in range(1000):
        f.write(json.dumps({"fire": now - 1000 + day, "title": "Time to Workout!",
                            "body": "day %d" % day, "data": "daily_reward"}) + "\n")
    f.write(json.dumps({"fire": now + 1, "title": "Time to Workout!", "body": "tomorrow",
                        "data": "daily_reward"}) + "\n")
EOF
start
# The first press takes the banner away; had there been a banner for each
# reminder, the second would take the next one instead of reaching the app.
click 320 60
click 320 60
wait_for_press 320 60 100 || fail "the window took no press past one banner within 10 s"
for _ in $(seq 50); do [ -s "$work/notifier.pids" ] && break; sleep 0.1; done
[ -s "$work/notifier.pids" ] || fail "the desktop was not told of the reminders"
quit
[ "$(wc -l < "$work/data/reminders.jsonl")" -eq 1 ] && grep -q '"tomorrow"' "$work/data/reminders.jsonl" ||
    { cat "$work/data/reminders.jsonl" | head -3; fail "the file does not hold the one reminder to come"; }
echo "ok"
