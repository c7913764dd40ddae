#!/bin/bash
# `pelmora notify-due` as the user's session runs it while the app is closed,
# on a D-Bus session bus of the test's own with a stand-in notification
# service that records what it is shown (notification_server.py), a
# stand-in systemctl first on PATH that records its calls, and a config and
# data home of the test's own. The data folder's name holds a space, quotes,
# % and $, as outside input may.
#  1. A due reminder and one to come, beside a line the app did not write:
#     one notification with the action "Start workout"; the due one taken out
#     of the file, the other lines kept byte for byte; the timer moved to the
#     one to come, its units clean under systemd-analyze verify.
#  2. The last one shown: every unit of the folder taken back.
#  3. No notification service: status 1, and the reminder stays for the app.
#  4. A reminders file of junk: nothing shown, the file as it was.
#  5. A window holds the folder: notify-due leaves the reminders to it.
#  6. A config folder that is a file: the reminder still shows; the next
#     one's timer cannot be written, and that is told.
#  6b. A timer of the app's changed by hand: left as it is; told.
#  7. "Start workout" with the app closed opens its window; with a window
#     opened since the notification came, raises that one instead.
# Usage (under xvfb-run): notify_due_test.sh build/pelmora
set -u
app=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
bus=
pids=()
cleanup() {
    [ -n "$bus" ] && kill "$bus" 2>/dev/null
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    # The notification services the bus started for the test.
    [ -f "$work/notifier.pids" ] && xargs -r kill < "$work/notifier.pids" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $1"
    for f in err shown.jsonl systemctl.log; do [ -f "$work/$f" ] && { echo "--- $f"; cat "$work/$f"; }; done
    exit 1
}

data="$work/my \"data\" 100% \$HOME"
mkdir -p "$work/services" "$work/bin" "$data" "$work/run"
chmod 700 "$work/run"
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
notifier_service() {
    printf '[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/usr/bin/python3 %s %s %s %s\n' \
        "$here/notification_server.py" "$work/shown.jsonl" "$work/answer" "$work/notifier.pids" \
        > "$work/services/org.freedesktop.Notifications.service"
}
notifier_service
cat > "$work/bin/systemctl" <<EOF
#!/bin/sh
echo "\$*" >> "$work/systemctl.log"
exit 0
EOF
chmod +x "$work/bin/systemctl"

export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
export PATH="$work/bin:$PATH"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" XDG_RUNTIME_DIR="$work/run"
units="$XDG_CONFIG_HOME/systemd/user"

# The app's clock, a number of seconds on: days since 1899-12-30 in local time.
now() {
    python3 -c 'import datetime, sys
print(repr(((datetime.datetime.now() - datetime.datetime(1899, 12, 30)).total_seconds() + float(sys.argv[1])) / 86400))' "${1:-0}"
}
reminder() { # fire body [data]
    printf '{"fire":%s,"title":"Time to Workout!","body":"%s","data":"%s"}\n' "$1" "$2" "${3:-daily_reward}"
}
notify_due() {
    "$app" notify-due --data-dir "$data" 2>"$work/err"
}
shown_count() { [ -f "$work/shown.jsonl" ] && wc -l < "$work/shown.jsonl" || echo 0; }
verify_units() {
    local said
    said=$(systemd-analyze verify --user "$units"/pelmora-reminder-* 2>&1) ||
        fail "systemd-analyze verify refused the units: $said"
    [ -z "$said" ] || fail "systemd-analyze verify found fault with the units: $said"
}

# 1. One due, one to come, one line not the app's.
echo close > "$work/answer"
{
    reminder "$(now -60)" "Yesterday's reminder"
    echo '{"fire":"soon","note":"written by hand"}'
    reminder "$(now 86400)" "Tomorrow's reminder" other
} > "$data/reminders.jsonl"
sed -n '2,3p' "$data/reminders.jsonl" > "$work/kept"
notify_due || fail "notify-due ended with status $?"
[ "$(shown_count)" -eq 1 ] || fail "not one notification"
/usr/bin/python3 - "$work/shown.jsonl" <<'EOF' || fail "the notification is not the reminder's"
import json, sys
shown = json.loads(open(sys.argv[1]).readline())
assert shown["summary"] == "Time to Workout!", shown
assert shown["body"] == "Yesterday's reminder", shown
actions = dict(zip(shown["actions"][::2], shown["actions"][1::2]))
assert actions.get("start-workout") == "Start workout", shown
assert "desktop-entry" in shown["hints"], shown
EOF
cmp -s "$work/kept" "$data/reminders.jsonl" || fail "the file does not hold the other lines as they were"
timer=$(ls "$units"/pelmora-reminder-*.timer)
name=$(basename "$timer" .timer)
expected=$(python3 -c 'import datetime, math, sys
when = datetime.datetime(1899, 12, 30) + datetime.timedelta(seconds=math.ceil(float(sys.argv[1]) * 86400 - 1e-6))
print(when.strftime("%Y-%m-%d %H:%M:%S"))' "$(sed -n 's/.*"fire":\([0-9.e+]*\).*/\1/p' "$data/reminders.jsonl" | tail -1)")
grep -qx "OnCalendar=$expected" "$timer" || fail "the timer is not at the reminder to come ($expected)"
verify_units
grep -qx -- "--user daemon-reload" "$work/systemctl.log" &&
    grep -qx -- "--user enable $name.timer" "$work/systemctl.log" &&
    grep -qx -- "--user restart $name.timer" "$work/systemctl.log" ||
    fail "systemctl was not asked to load and start the timer"

# 2. The last reminder shown: the units go.
: > "$work/systemctl.log"
reminder "$(now -1)" "Today's reminder" > "$data/reminders.jsonl"
notify_due || fail "notify-due ended with status $?"
[ "$(shown_count)" -eq 2 ] || fail "the last reminder was not shown"
[ -s "$data/reminders.jsonl" ] && fail "the reminder shown is still in the file"
ls "$units"/pelmora-reminder-* >/dev/null 2>&1 && fail "units are left once no reminder is"
grep -qx -- "--user disable --now $name.timer" "$work/systemctl.log" ||
    fail "systemctl was not asked to stop the timer"

# 3. No notification service on the bus.
rm "$work/services/org.freedesktop.Notifications.service"
xargs -r kill < "$work/notifier.pids"
: > "$work/notifier.pids"
kill -HUP "$bus"  # the bus reads its service folder again
sleep 0.3
reminder "$(now -1)" "Kept for the app" > "$data/reminders.jsonl"
cp "$data/reminders.jsonl" "$work/kept"
notify_due && fail "notify-due said it showed a reminder with no service to show it"
grep -q "it shows when Pelmora starts" "$work/err" || fail "the failure was not told"
cmp -s "$work/kept" "$data/reminders.jsonl" || fail "a reminder not shown left the file"
notifier_service
kill -HUP "$bus"
sleep 0.3

# 4. Junk.
head -c 3000 /dev/urandom > "$data/reminders.jsonl"
printf '\n{"fire":1e999,"title":"x","body":"y","data":"z"}\n[1,2]\n' >> "$data/reminders.jsonl"
cp "$data/reminders.jsonl" "$work/kept"
before=$(shown_count)
notify_due || fail "notify-due ended with status $? over junk"
[ "$(shown_count)" -eq "$before" ] || fail "junk was shown"
cmp -s "$work/kept" "$data/reminders.jsonl" || fail "the junk was not left as it was"

# 5. A window holds the folder (the test's own lock stands in for it).
reminder "$(now -1)" "For the window" > "$data/reminders.jsonl"
cp "$data/reminders.jsonl" "$work/kept"
exec 9>"$data/pelmora.lock"
flock -n 9 || fail "the test could not take the folder's lock"
notify_due || fail "notify-due ended with status $? beside a window"
[ "$(shown_count)" -eq "$before" ] || fail "notify-due showed what the window shows"
cmp -s "$work/kept" "$data/reminders.jsonl" || fail "notify-due wrote while a window held the folder"
exec 9>&-

# 6. A config folder that is a file.
echo "not a folder" > "$work/config-file"
reminder "$(now 86400)" "Tomorrow's" other >> "$data/reminders.jsonl"
XDG_CONFIG_HOME="$work/config-file" "$app" notify-due --data-dir "$data" 2>"$work/err" ||
    fail "notify-due ended with status $? with a config folder that is a file"
[ "$(shown_count)" -eq $((before + 1)) ] || fail "the reminder was not shown"
grep -q "cannot write" "$work/err" || fail "the unwritable config folder was not told"
[ "$(cat "$work/config-file")" = "not a folder" ] || fail "the file in the config folder's place changed"

# 6b. A timer of the app's changed by hand: the reminder still shows, the
# timer stays as the user left it, and that is told.
mkdir -p "$units"
printf '# Written by Pelmora (check 0000000000000000). Changed by hand, it is left alone.\n[Timer]\nOnCalendar=daily\n' \
    > "$units/$name.timer"
cp "$units/$name.timer" "$work/kept"
{ reminder "$(now -1)" "Beside a hand-made timer"; reminder "$(now 86400)" "Later" other; } > "$data/reminders.jsonl"
notify_due || fail "notify-due ended with status $? beside a timer changed by hand"
[ "$(shown_count)" -eq $((before + 2)) ] || fail "the reminder beside a hand-made timer was not shown"
grep -q "changed by hand" "$work/err" || fail "the timer changed by hand was not told"
cmp -s "$work/kept" "$units/$name.timer" || fail "the timer changed by hand was written over"
rm "$units/$name.timer"

# 7. Start workout: opens the app, or raises the window opened since.
window_of() {
    for _ in $(seq 150); do
        xdotool search --name '^Pelmora$' 2>/dev/null | head -1 | grep . && return 0
        sleep 0.1
    done
    return 1
}
echo action > "$work/answer"
reminder "$(now -1)" "Open the app" > "$data/reminders.jsonl"
SDL_AUDIODRIVER=dummy BROWSER=true notify_due || fail "notify-due ended with status $? on the action"
opened=$(window_of) || fail "Start workout opened no window"
opened_pid=$(xdotool getwindowpid "$opened")
pids+=($opened_pid)
kill -TERM "$opened_pid"
for _ in $(seq 100); do kill -0 "$opened_pid" 2>/dev/null || break; sleep 0.1; done

echo "action-when $work/go" > "$work/answer"
reminder "$(now -1)" "Raise the window" > "$data/reminders.jsonl"
"$app" notify-due --data-dir "$data" 2>"$work/err" &
waiter=$!
for _ in $(seq 100); do [ "$(shown_count)" -eq $((before + 4)) ] && break; sleep 0.1; done
[ "$(shown_count)" -eq $((before + 4)) ] || fail "the second action's reminder was not shown"
PELMORA_LOG_PRESSES=1 SDL_AUDIODRIVER=dummy BROWSER=true "$app" --data-dir "$data" 2>"$work/window.err" &
window=$!
pids+=($window)
window_of >/dev/null || fail "the window did not open"
touch "$work/go"
wait $waiter || fail "notify-due ended with status $? on the action"
for _ in $(seq 50); do grep -q "pelmora: raised" "$work/window.err" && break; sleep 0.1; done
grep -q "pelmora: raised" "$work/window.err" || fail "the running window was not raised"
[ "$(xdotool search --name '^Pelmora$' | wc -l)" -eq 1 ] || fail "a second window opened"
kill -TERM $window
wait $window
echo "ok"
