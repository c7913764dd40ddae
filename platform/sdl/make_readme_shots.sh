#!/bin/bash
# Writes the README's pictures into docs/: the main menu, the workout overview,
# a set screen and the first record page after a training day, drawn headless
# and scaled to half size.
# Usage: platform/sdl/make_readme_shots.sh [build/pelmora]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
app=${1:-$root/build/pelmora}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/readme.script" <<'SCRIPT'
frames 20
screenshot main_menu.png
press 320 640
frames 2
answer 10
frames 2
screenshot workout_overview.png
press 320 750
frames 20
screenshot set_screen.png
press 320 850
frames 20
press 320 850
frames 20
press 320 850
frames 20
press 320 850
frames 20
press 320 850
frames 20
press 320 750
frames 20
press 320 850
frames 20
screenshot record.png
SCRIPT

(cd "$work" && "$app" --headless --data-dir "$work/data" --script readme.script \
    --now 2026-03-05T21:30:00 --seed 1 >/dev/null)
mkdir -p "$root/docs"
for shot in main_menu workout_overview set_screen record; do
    convert "$work/$shot.png" -resize 50% -strip "$root/docs/$shot.png"
done
ls -l "$root"/docs/*.png
