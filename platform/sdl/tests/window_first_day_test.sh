#!/bin/bash
# Opens the real window under a virtual X display with a fresh data folder and
# presses through a first training day with xdotool, answering the placement
# question on the window's own keypad, then closes the window and checks the
# save file that the day wrote. The house interstitial, which shows once a few
# seconds after the start, is waited for on the main menu and closed first.
# Every wait is for something the app reports (its frames and live screens,
# from PELMORA_LOG_FRAMES) or shows, never a fixed time, so a slow or loaded
# machine only makes the test slower.
# Usage (under xvfb-run): window_first_day_test.sh build/pelmora
set -u
app=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A press that lands on an advert must open no browser.
log=$work/err
BROWSER=true SDL_AUDIODRIVER=dummy PELMORA_LOG_FRAMES=1 "$app" --data-dir "$work/data" 2>"$log" >/dev/null &
pid=$!
wid=
for _ in $(seq 100); do
    wid=$(xdotool search --name '^Pelmora$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { echo "no window appeared"; cat "$log"; kill $pid; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"

# The window pixel of a point of the design space, which fills the window's
# height or width, centred.
at() {
    awk -v w="$WIDTH" -v h="$HEIGHT" -v dx="$1" -v dy="$2" 'BEGIN {
        s = w / 640; if (h / 1136 < s) s = h / 1136
        printf "%d %d\n", (w - 640 * s) / 2 + dx * s, (h - 1136 * s) / 2 + dy * s }'
}

# Clicks a point of the design space.
click() {
    local x y
    read -r x y < <(at "$1" "$2")
    xdotool mousemove --window "$wid" "$x" "$y" click 1
}

# The number of the last frame the app has run.
last_frame() { grep '^pelmora: frame ' "$log" | tail -1 | cut -d' ' -f3; }

# Presses a point of the design space and waits until a frame after the
# press has the screen KIND live and 16 more frames have run: the screen is
# armed (15 frames), so the next press can act on it.
press_to() {  # X Y KIND
    local mark first
    mark=$(wc -l < "$log")
    click "$1" "$2"
    for _ in $(seq 1200); do
        first=$(tail -n +"$((mark + 1))" "$log" |
            grep -m1 -E "^pelmora: frame [0-9]+( [A-Za-z_0-9]+)* $3( |\$)" | cut -d' ' -f3)
        [ -n "$first" ] && [ "$(last_frame)" -ge $((first + 16)) ] && return 0
        sleep 0.05
    done
    echo "no armed $3 after the press at ($1, $2)"; tail -3 "$log"; kill $pid; exit 1
}

# The colour of the window at a point of the design space, as #RRGGBB.
colour_at() {
    local x y
    read -r x y < <(at "$1" "$2")
    import -window "$wid" -crop "1x1+$x+$y" +repage -depth 8 txt:- 2>/dev/null |
        grep -o '#[0-9A-F]\{6\}' | head -1
}

seen=
for _ in $(seq 240); do
    [ "$(colour_at 100 400)" = "#FFECDA" ] && { seen=1; break; }
    sleep 0.25
done
[ -n "$seen" ] || { echo "the interstitial did not show"; tail -3 "$log"; kill $pid; exit 1; }
click 560 50                           # its Close: the overlay takes the press at once
press_to 320 640 training_control      # Training: the overview asks the placement question
# Keys 1 and 0, then OK: 10 sit-ups. The window takes the clicks in order
# and the overlay takes each at once; the answer reaches the overview in the
# next frame, before the press that follows it.
click 140 575
click 260 735
click 445 825
press_to 320 750 training_control_2    # Start today
press_to 320 850 training_control_3    # Done on set 1
press_to 320 850 training_control_2    # Continue on the rest countdown
press_to 320 850 training_control_3    # set 2
press_to 320 850 training_control_2
press_to 320 850 training_control_4    # set 3: the feedback screen records the day
press_to 320 750 training_control_5    # Just right

kill -TERM $pid  # SDL turns this into the window's quit event
wait $pid
status=$?
[ $status -eq 0 ] || { echo "exit status $status"; grep -v '^pelmora: frame' "$log"; exit 1; }
save=$work/data/savedata.ini
[ -f "$save" ] || { echo "no save file was written"; grep -v '^pelmora: frame' "$log"; exit 1; }
cat "$save"
# The key of a section in the ini file, as the value's text.
value() {
    awk -v section="[$1]" -v key="$2" '
        /^\[/ { inside = ($0 == section) }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$save"
}
failed=0
[ "$(value save1 Day)" = 1 ] || { echo "Day is not 1"; failed=1; }
[ "$(value save1 Firsttime)" = 0 ] || { echo "Firsttime is not 0"; failed=1; }
[ -n "$(value Date 0)" ] || { echo "no Date of training day 0"; failed=1; }
[ "$(value Dailytotal 0)" = 10 ] || { echo "the day's total is not 10"; failed=1; }
[ $failed -eq 0 ] && echo "ok"
exit $failed
