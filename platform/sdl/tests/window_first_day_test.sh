#!/bin/bash
# Opens the real window under a virtual X display with a fresh data folder and
# presses through a first training day with xdotool, answering the placement
# question on the window's own keypad, then closes the window and checks the
# save file that the day wrote. The house interstitial, which shows once a few
# seconds after the start, is waited for on the main menu and closed first.
# On the first set the app bar opens the history view, its Backup writes into
# the documents folder, and Escape comes back to the set screen as it was.
# With "keys" it plays the same day by key presses alone, through keyboard
# focus, keeping pictures of the focus ring in SHOTS; on the first set the
# app bar's History, Export CSV, Backup and Escape are reached by keys too. A SAVE names where to
# keep the save file the day wrote. With PELMORA_EXPECT_LANGUAGE set, the
# window must speak that language.
# Every wait is for something the app reports (its frames and live screens,
# from PELMORA_LOG_FRAMES) or shows, never a fixed time, so a slow or loaded
# machine only makes the test slower.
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
log=$work/err
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config BROWSER=true SDL_AUDIODRIVER=dummy \
    PELMORA_LOG_FRAMES=1 "$app" --data-dir "$work/data" 2>"$log" >/dev/null &
pid=$!
wid=
for _ in $(seq 100); do
    wid=$(xdotool search --name '^Pelmora$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { echo "no window appeared"; cat "$log"; kill $pid; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"

fail() { echo "$1"; grep -v '^pelmora: frame' "$log" | tail -5; kill $pid; exit 1; }

# The History button, in the strip: its right end 16 units short of the game
# area's, 150 wide, at the strip's middle.
press_history() {
    local x y
    read -r x y < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        s = w / 640; if (h / 1200 < s) s = h / 1200
        printf "%d %d\n", (w - 640 * s) / 2 + 549 * s, 32 * s }')
    xdotool mousemove --window "$wid" "$x" "$y" click 1
}

# The game area as a picture, to compare a screen before and after.
grab_game() {
    local x0 y0 x1 y1
    read -r x0 y0 < <(design_point 0 0)
    read -r x1 y1 < <(design_point 640 900)
    import -window "$wid" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$1" 2>/dev/null
}

# Clicks a point of the design space.
click() {
    local x y
    read -r x y < <(design_point "$1" "$2")
    xdotool mousemove --window "$wid" "$x" "$y" click 1
}

# The number of the last frame the app has run.
last_frame() { grep '^pelmora: frame ' "$log" | tail -1 | cut -d' ' -f3; }

# Waits until COUNT more frames have run, so what they draw is on the screen.
wait_frames() {  # COUNT
    local from
    from=$(last_frame)
    for _ in $(seq 1200); do
        [ "$(last_frame)" -ge $((from + $1)) ] 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the app ran no $1 frames"
}

# Waits until a frame after line MARK of the log has the screen KIND live and
# 16 more frames have run: the screen is armed (15 frames), so the next press
# can act on it.
wait_armed() {  # MARK KIND WHAT
    local first
    for _ in $(seq 1200); do
        first=$(tail -n +"$(($1 + 1))" "$log" |
            grep -m1 -E "^pelmora: frame [0-9]+( [A-Za-z_0-9]+)* $2( |\$)" | cut -d' ' -f3)
        [ -n "$first" ] && [ "$(last_frame)" -ge $((first + 16)) ] 2>/dev/null && return 0
        sleep 0.05
    done
    fail "no armed $2 after $3"
}

# Presses a point of the design space and waits until the screen KIND it
# opens is armed.
press_to() {  # X Y KIND
    local mark
    mark=$(wc -l < "$log")
    click "$1" "$2"
    wait_armed "$mark" "$3" "the press at ($1, $2)"
}

# A key to the window, and the screen KIND it opens armed.
key_to() {  # KEY KIND
    local mark
    mark=$(wc -l < "$log")
    xdotool key --clearmodifiers "$1"
    wait_armed "$mark" "$2" "the key $1"
}

# A key to the window that opens no screen, and two frames to show what it did.
key() {  # KEY
    xdotool key --clearmodifiers "$1"
    wait_frames 2
}

# A picture of the window, for looking at the focus ring.
picture() {
    [ -n "$shots" ] && import -window "$wid" "$shots/$1.png" 2>/dev/null
    return 0
}

# The colour of the window at a point of the design space, as #RRGGBB.
colour_at() {
    local x y
    read -r x y < <(design_point "$1" "$2")
    import -window "$wid" -crop "1x1+$x+$y" +repage -depth 8 txt:- 2>/dev/null |
        grep -o '#[0-9A-F]\{6\}' | head -1
}

# Waits until the point X Y of the design space shows COLOUR.
wait_colour() {  # X Y COLOUR WHAT
    for _ in $(seq 240); do
        [ "$(colour_at "$1" "$2")" = "$3" ] && return 0
        sleep 0.25
    done
    fail "$4 ($(colour_at "$1" "$2") at ($1, $2))"
}

wait_colour 100 400 "#FFECDA" "the interstitial did not show"
if [ "$mode" = keys ]; then
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
    key Return                             # the interstitial's Close has the focus
    key Tab                                # the ring shows once a key is used: Full Version, then back
    picture menu_full_version
    key shift+Tab
    key_to Return training_control         # Training: the overview asks the placement question
    picture question_ok
    key 1                                  # 10 sit-ups, typed; Enter is the focused OK
    key 0
    key Return
    picture overview_start_today
    key_to Return training_control_2       # Start today
    picture set_done
    # The history view by keys: Tab from Done reaches the app bar's History;
    # the view's focus starts on Export CSV; Tab, Backup; Escape goes back.
    key Tab
    picture app_bar_history
    key Return
    wait_colour 60 845 "#CDEFEB" "the history view did not open by keys"
    key Return                             # Export CSV: its message tells where it went
    key Return                             # OK on the message, and the focus is back on Export CSV
    key Tab
    key Return                             # Backup, with a message of its own
    files=0
    for _ in $(seq 400); do
        files=$(ls "$work/home/Documents"/pelmora-backup-*.ini "$work/home/Documents"/pelmora-history-*.csv 2>/dev/null | wc -l)
        [ "$files" -ge 2 ] && break
        sleep 0.05
    done
    [ "$files" -eq 2 ] || fail "Export CSV and Backup by keys wrote $files files into ~/Documents"
    key Return                             # OK on the message
    key_to Escape training_control_2       # back on the set, its focus on Done again
    key_to Return training_control_3       # Done on set 1, then Continue on the rest countdown
    key_to Return training_control_2
    key_to Return training_control_3       # set 2
    key_to Return training_control_2
    key_to Return training_control_4       # set 3: the feedback screen records the day
    picture feedback_just_right
    key_to Return training_control_5       # Just right
else
    click 560 50                           # its Close: the overlay takes the press at once
    # Training held, slid 300 units down and let go: nothing opens.
    mark=$(wc -l < "$log")
    read -r hx hy < <(design_point 320 640)
    xdotool mousemove --window "$wid" "$hx" "$hy" mousedown 1
    wait_frames 20
    xdotool mousemove --window "$wid" "$hx" $((hy + 300 * HEIGHT / 1200)) mouseup 1
    wait_frames 20
    tail -n +"$((mark + 1))" "$log" | grep -q -E "^pelmora: frame [0-9]+.* training_control( |\$)" &&
        fail "Training slid off and let go opened the workout overview"
    press_to 320 640 training_control      # Training: the overview asks the placement question
    # Keys 1 and 0, then OK: 10 sit-ups. The window takes the clicks in order
    # and the overlay takes each at once; the answer reaches the overview in the
    # next frame, before the press that follows it.
    click 140 575
    click 260 735
    click 445 825
    press_to 320 750 training_control_2    # Start today

    # The history view over the first set, and back to the set as it was.
    grab_game "$work/set_before.png"
    press_history
    wait_colour 60 845 "#CDEFEB" "the history view did not open"   # the Back button's face
    [ -n "${PELMORA_SHOTS:-}" ] && import -window "$wid" "$PELMORA_SHOTS/window_history.png" 2>/dev/null
    click 320 760                          # Backup: its message tells where it went
    backups=0
    for _ in $(seq 400); do
        backups=$(ls "$work/home/Documents"/pelmora-backup-*.ini 2>/dev/null | wc -l)
        [ "$backups" -ge 1 ] && break
        sleep 0.05
    done
    [ "$backups" -eq 1 ] || fail "Backup wrote $backups files into ~/Documents"
    cmp -s "$work/home/Documents"/pelmora-backup-*.ini "$work/data/savedata.ini" ||
        fail "the backup is not the save file byte for byte"
    wait_frames 2
    click 445 825                          # OK on the message
    wait_frames 2
    xdotool key --window "$wid" Escape
    wait_frames 3
    grab_game "$work/set_after.png"
    differ=$(compare -metric AE "$work/set_before.png" "$work/set_after.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "the set screen came back changed ($differ pixels differ)"

    press_to 320 850 training_control_3    # Done on set 1
    press_to 320 850 training_control_2    # Continue on the rest countdown
    press_to 320 850 training_control_3    # set 2
    press_to 320 850 training_control_2
    press_to 320 850 training_control_4    # set 3: the feedback screen records the day
    press_to 320 750 training_control_5    # Just right
fi

kill -TERM $pid  # SDL turns this into the window's quit event
wait $pid
status=$?
[ $status -eq 0 ] || { echo "exit status $status"; grep -v '^pelmora: frame' "$log"; exit 1; }
# With PELMORA_EXPECT_LANGUAGE, the language the window chose from the
# locale's variables.
if [ -n "${PELMORA_EXPECT_LANGUAGE:-}" ]; then
    spoken=$(grep -m1 '^pelmora: language ' "$log" | cut -d' ' -f3)
    [ "$spoken" = "$PELMORA_EXPECT_LANGUAGE" ] ||
        { echo "the window speaks '$spoken', not '$PELMORA_EXPECT_LANGUAGE'"; exit 1; }
fi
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
[ -n "$keep" ] && cp "$save" "$keep"
[ $failed -eq 0 ] && echo "ok"
exit $failed
