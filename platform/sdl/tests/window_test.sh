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

# The design space fills the window's height or width, centred.
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r x y < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 640; if (h / 1136 < s) s = h / 1136
    printf "%d %d\n", (w - 640 * s) / 2 + 320 * s, (h - 1136 * s) / 2 + 640 * s }')
xdotool mousemove --window "$wid" "$x" "$y" click 1
# A click in the bar beside a widened window reaches nothing.
xdotool windowsize --sync "$wid" $((HEIGHT * 2)) "$HEIGHT" 2>/dev/null
sleep 0.5
xdotool mousemove --window "$wid" 5 $((HEIGHT / 2)) click 1
sleep 0.5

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
