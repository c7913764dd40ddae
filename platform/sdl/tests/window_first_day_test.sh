#!/bin/bash
# Opens the real window under a virtual X display with a fresh data folder and
# presses through a first training day with xdotool, answering the placement
# question on the window's own keypad, then closes the window and checks the
# save file that the day wrote. The house interstitial, which shows once a few
# seconds after the start, is waited for on the main menu and closed first.
# On the first set the app bar opens the history view, its Backup writes into
# the documents folder, and Escape comes back to the set screen as it was.
# With "keys" it plays the same day by key presses alone, through keyboard
# focus, keeping pictures of the focus ring in SHOTS. A SAVE names where to
# keep the save file the day wrote.
# Usage (under xvfb-run): window_first_day_test.sh build/pelmora [taps|keys] [SAVE] [SHOTS]
set -u
app=$1
mode=${2:-taps}
keep=${3:-}
shots=${4:-}
. "$(dirname "$0")/window_points.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A press that lands on an advert must open no browser. A home of its own,
# with no documents folder set, so Backup writes into $HOME/Documents.
mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config BROWSER=true SDL_AUDIODRIVER=dummy \
    "$app" --data-dir "$work/data" 2>"$work/err" >/dev/null &
pid=$!
wid=
for _ in $(seq 100); do
    wid=$(xdotool search --name '^Pelmora$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { echo "no window appeared"; cat "$work/err"; kill $pid; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"

# The History button, in the strip: its right end 16 units short of the game
# area's, 150 wide, at the strip's middle.
press_history() {
    local x y
    read -r x y < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        s = w / 640; if (h / 1200 < s) s = h / 1200
        printf "%d %d\n", (w - 640 * s) / 2 + 549 * s, 32 * s }')
    xdotool mousemove --window "$wid" "$x" "$y" click 1
    sleep 0.5
}

# The game area as a picture, to compare a screen before and after.
grab_game() {
    local x0 y0 x1 y1
    read -r x0 y0 < <(design_point 0 0)
    read -r x1 y1 < <(design_point 640 900)
    import -window "$wid" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$1" 2>/dev/null
}

# Presses a point of the design space, then waits past the next screen's
# arming (15 frames at 30 frames a second).
press() {
    local x y
    read -r x y < <(design_point "$1" "$2")
    xdotool mousemove --window "$wid" "$x" "$y" click 1
    sleep "${3:-0.8}"
}

# The colour of the window at a point of the design space, as #RRGGBB.
colour_at() {
    local x y
    read -r x y < <(design_point "$1" "$2")
    import -window "$wid" -crop "1x1+$x+$y" +repage -depth 8 txt:- 2>/dev/null |
        grep -o '#[0-9A-F]\{6\}' | head -1
}

seen=
for _ in $(seq 60); do
    [ "$(colour_at 100 400)" = "#FFECDA" ] && { seen=1; break; }
    sleep 0.25
done
[ -n "$seen" ] || { echo "the interstitial did not show"; cat "$work/err"; kill $pid; exit 1; }
# A key to the window, then a wait past the next screen's arming.
key() {
    xdotool key --clearmodifiers "$1"
    sleep "${2:-0.8}"
}

# A picture of the window, for looking at the focus ring.
picture() {
    [ -n "$shots" ] && import -window "$wid" "$shots/$1.png" 2>/dev/null
    return 0
}

if [ "$mode" = keys ]; then
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
    key Return             # the interstitial's Close has the focus
    key Tab 0.3            # the ring shows once a key is used: Full Version, then back
    picture menu_full_version
    key shift+Tab 0.3
    key Return             # Training: the overview asks the placement question
    picture question_ok
    key 1 0.3              # 10 sit-ups, typed; Enter is the focused OK
    key 0 0.3
    key Return
    picture overview_start_today
    key Return             # Start today
    picture set_done
    key Return             # Done on set 1, then Continue on the rest countdown
    key Return
    key Return             # set 2
    key Return
    key Return             # set 3: the feedback screen records the day
    picture feedback_just_right
    key Return             # Just right
else
    press 560 50           # its Close
    press 320 640          # Training: the overview asks the placement question
    press 140 575 0.3      # keys 1 and 0, then OK: 10 sit-ups
    press 260 735 0.3
    press 445 825
    press 320 750          # Start today

    # The history view over the first set, and back to the set as it was.
    grab_game "$work/set_before.png"
    press_history
    mist=$(colour_at 60 845)            # the Back button's face
    [ "$mist" = "#CDEFEB" ] || { echo "the history view did not open ($mist at its Back button)"; cat "$work/err"; kill $pid; exit 1; }
    [ -n "${PELMORA_SHOTS:-}" ] && import -window "$wid" "$PELMORA_SHOTS/window_history.png" 2>/dev/null
    press 320 760 0.5      # Backup, and OK on its message
    press 445 825 0.5
    backups=$(ls "$work/home/Documents"/pelmora-backup-*.ini 2>/dev/null | wc -l)
    [ "$backups" -eq 1 ] || { echo "Backup wrote $backups files into ~/Documents"; cat "$work/err"; kill $pid; exit 1; }
    cmp -s "$work/home/Documents"/pelmora-backup-*.ini "$work/data/savedata.ini" ||
        { echo "the backup is not the save file byte for byte"; kill $pid; exit 1; }
    xdotool key --window "$wid" Escape
    sleep 0.5
    grab_game "$work/set_after.png"
    differ=$(compare -metric AE "$work/set_before.png" "$work/set_after.png" null: 2>&1)
    [ "$differ" = 0 ] || { echo "the set screen came back changed ($differ pixels differ)"; kill $pid; exit 1; }

    press 320 850          # Done on set 1, then Continue on the rest countdown
    press 320 850
    press 320 850          # set 2
    press 320 850
    press 320 850          # set 3: the feedback screen records the day
    press 320 750          # Just right
fi

kill -TERM $pid  # SDL turns this into the window's quit event
wait $pid
status=$?
[ $status -eq 0 ] || { echo "exit status $status"; cat "$work/err"; exit 1; }
save=$work/data/savedata.ini
[ -f "$save" ] || { echo "no save file was written"; cat "$work/err"; exit 1; }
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
[ -n "$keep" ] && cp "$save" "$keep"
[ $failed -eq 0 ] && echo "ok"
exit $failed
