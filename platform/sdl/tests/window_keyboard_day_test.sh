#!/bin/bash
# A first training day in the real window by taps, then the same day by key
# presses alone: both must leave the same save file, but for the moment of
# the next training day, which follows the clock. Pictures of the focus ring
# go to SHOTS.
# Usage (under xvfb-run): window_keyboard_day_test.sh build/pelmora SHOTS
set -u
here=$(dirname "$0")
app=$1
shots=$2
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/window_first_day_test.sh" "$app" taps "$work/taps.ini" >"$work/taps.log" ||
    { echo "the day by taps failed"; cat "$work/taps.log"; exit 1; }
"$here/window_first_day_test.sh" "$app" keys "$work/keys.ini" "$shots" >"$work/keys.log" ||
    { echo "the day by keys failed"; cat "$work/keys.log"; exit 1; }
if ! diff <(grep -v '^Nextworkout' "$work/taps.ini") <(grep -v '^Nextworkout' "$work/keys.ini"); then
    echo "the day by keys left another save file than the day by taps"
    exit 1
fi
cat "$work/keys.ini"
echo ok
