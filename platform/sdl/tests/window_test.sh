#!/bin/bash
# Opens the real window under a virtual X display, clicks the main menu with
# xdotool and checks that the press reached the app in design units, then
# closes the window and checks for a clean exit.
# Usage (under xvfb-run): window_test.sh build/pelmora
set -u
app=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

PELMORA_LOG_PRESSES=1 SDL_AUDIODRIVER=dummy "$app" --data-dir "$work/data" 2>"$work/err" >/dev/null &
pid=$!
wid=
for _ in $(seq 100); do
    wid=$(xdotool search --name '^Pelmora$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { echo "no window appeared"; cat "$work/err"; kill $pid; exit 1; }
sleep 0.5

# The design space and the app bar's strip of 64 units above it fill the
# window's height or width, centred.
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r x y < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 640; if (h / 1200 < s) s = h / 1200
    printf "%d %d\n", (w - 640 * s) / 2 + 320 * s, 64 * s + (h - 1200 * s) / 2 + 640 * s }')
xdotool mousemove --window "$wid" "$x" "$y" click 1
# A click in the bar beside a widened window reaches nothing.
xdotool windowsize --sync "$wid" $((HEIGHT * 2)) "$HEIGHT" 2>/dev/null
sleep 0.5
xdotool mousemove --window "$wid" 5 $((HEIGHT / 2)) click 1
sleep 0.5

# A second app on the same data folder says so in a message box and exits 1,
# leaving the first one running.
SDL_AUDIODRIVER=dummy "$app" --data-dir "$work/data" 2>"$work/err2" >/dev/null &
second=$!
box=
for _ in $(seq 100); do
    # SDL names its message box only by _NET_WM_NAME, which --name misses.
    for w in $(xdotool search --maxdepth 1 --onlyvisible '' 2>/dev/null | grep -vx "$wid"); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Pelmora ] && box=$w
    done
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || { echo "the second app showed no message box"; cat "$work/err2"; kill $pid $second; exit 1; }
sleep 0.3
[ -n "${PELMORA_SHOTS:-}" ] && import -window root "$PELMORA_SHOTS/second_app.png" 2>/dev/null
# Its one button, OK, sits centred near the bottom of the box.
eval "$(xdotool getwindowgeometry --shell "$box" | sed 's/^/BOX_/')"
xdotool mousemove --window "$box" $((BOX_WIDTH / 2)) $((BOX_HEIGHT - 27)) click 1
for _ in $(seq 50); do kill -0 $second 2>/dev/null || break; sleep 0.1; done
kill -0 $second 2>/dev/null && { echo "the second app did not end"; kill $pid $second; exit 1; }
wait $second
second_status=$?
[ $second_status -eq 1 ] || { echo "the second app ended with $second_status, not 1"; kill $pid; exit 1; }
grep -q "already running on the data folder" "$work/err2" ||
    { echo "the second app did not say why it ended"; cat "$work/err2"; kill $pid; exit 1; }
kill -0 $pid || { echo "the first app ended with the second"; exit 1; }

kill -TERM $pid  # SDL turns this into the window's quit event
wait $pid
status=$?
cat "$work/err"
[ $status -eq 0 ] || { echo "exit status $status"; exit 1; }
presses=$(grep -c '^pelmora: press' "$work/err")
[ "$presses" -eq 1 ] || { echo "expected one press, saw $presses"; exit 1; }
grep '^pelmora: press' "$work/err" | awk '{ if ($3 < 316 || $3 > 324 || $4 < 636 || $4 > 644) exit 1 }' ||
    { echo "the press is not at (320, 640)"; exit 1; }
echo "ok"
