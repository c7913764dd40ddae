#!/bin/bash
# Writes the README's pictures into docs/: the main menu, the workout overview,
# a set screen and the first record page after a training day (in the light
# theme and again in the dark one, dark_*.png), and the
# history view over four months of training, drawn headless and scaled to
# half size.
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
# Four months of training every other day, a few days missed, the sets
# growing level by level.
mkdir -p "$work/history"
python3 - "$work/history/savedata.ini" <<'PYTHON'
import datetime, sys
day, dates, reps = datetime.date(2025, 11, 19), [], []
for i in range(52):
    dates.append(f"{i}={day.day}/{day.month}/{day.year}")
    reps.append(f"{i}={21 + i + (i % 3) * 4 - (6 if i % 7 == 5 else 0)}")
    day += datetime.timedelta(days=4 if i in (11, 30) else 2)
lines = ["[save1]", "Firsttime=0", "Progress=612", "Day=52", ""] + ["[Date]"] + dates + ["", "[Dailytotal]"] + reps
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PYTHON
printf 'frames 2\nappbar History\nframes 2\nscreenshot history.png\n' >"$work/history.script"
(cd "$work" && "$app" --headless --data-dir "$work/history" --script history.script \
    --now 2026-03-05T21:30:00 --seed 1 >/dev/null)

mkdir -p "$root/docs"
for shot in main_menu workout_overview set_screen record history; do
    convert "$work/$shot.png" -resize 50% -strip "$root/docs/$shot.png"
done
# The same day in the dark theme.
mkdir -p "$work/dark"
(cd "$work/dark" && "$app" --headless --data-dir "$work/dark/data" --script ../readme.script \
    --now 2026-03-05T21:30:00 --seed 1 --theme dark >/dev/null)
for shot in main_menu workout_overview set_screen record; do
    convert "$work/dark/$shot.png" -resize 50% -strip "$root/docs/dark_$shot.png"
done

# The window with its app bar, the History button pressed, under a virtual
# display (when there is one to be had).
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    cat >"$work/window.sh" <<'WINDOW'
#!/bin/bash
SDL_AUDIODRIVER=dummy HOME=$2 "$1" --data-dir "$3" 2>/dev/null &
pid=$!
for _ in $(seq 100); do wid=$(xdotool search --name '^Pelmora$' 2>/dev/null | head -1); [ -n "$wid" ] && break; sleep 0.1; done
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r x y < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { s = w / 640; if (h / 1200 < s) s = h / 1200
    printf "%d %d\n", (w - 640 * s) / 2 + 549 * s, 32 * s }')
xdotool mousemove --window "$wid" "$x" "$y" click 1
sleep 0.5
import -window "$wid" "$4"
kill -TERM $pid
wait $pid
WINDOW
    chmod +x "$work/window.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$work/window.sh" "$app" "$work/home" "$work/history" \
        "$work/window.png"
    convert "$work/window.png" -resize 400x -strip "$root/docs/window_history.png"
fi
ls -l "$root"/docs/*.png
