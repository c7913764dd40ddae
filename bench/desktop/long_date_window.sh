#!/bin/bash
# Frames a second and peak memory of the desktop window on record page 1
# when the newest Date value of the save file holds 8 bytes (a date of the
# usual length, the floor), 100 KB or 1 MB. Each run opens the window with
# such a save file, closes the house interstitial, opens the record page and
# counts the frames the app runs over SECONDS (default 5), from the window's
# PELMORA_LOG_FRAMES lines. (The window shows a frame only when it changed,
# so on the record page it shows none; a frame the app cannot run in time
# would show here as fewer than 30 a second.)
# Run under a virtual X display, with any number of builds of the app:
#   xvfb-run -a -s "-screen 0 1280x1024x24" bench/desktop/long_date_window.sh APP... 
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../platform/sdl/tests/window_points.sh"
seconds=${SECONDS_MEASURED:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for app in "$@"; do
  for bytes in 8 102400 1048576; do
    data=$work/data-$bytes
    rm -rf "$data"
    mkdir -p "$data"
    {
      printf '[save1]\nFirsttime=0\nProgress=111\nTotal=10\nDay=1\n\n[Date]\n0=1/'
      head -c $((bytes - 2)) /dev/zero | tr '\0' 1
      printf '\n\n[Dailytotal]\n0=10\n'
    } > "$data/savedata.ini"
    log=$work/frames-$bytes
    BROWSER=true SDL_AUDIODRIVER=dummy PELMORA_LOG_FRAMES=1 \
      /usr/bin/time -f '%M' -o "$work/peak-$bytes" \
      "$app" --data-dir "$data" 2>"$log" >/dev/null &
    timer=$!
    # The app runs under time, which writes the peak once the app has ended.
    pid=
    for _ in $(seq 50); do
      pid=$(pgrep -P $timer | head -1)
      [ -n "$pid" ] && break
      sleep 0.1
    done
    wid=
    for _ in $(seq 300); do
      wid=$(xdotool search --pid "$pid" --name '^Pelmora$' 2>/dev/null | head -1)
      [ -n "$wid" ] && break
      sleep 0.1
    done
    [ -n "$wid" ] || { echo "no window appeared (app $pid)"; ps -o pid,stat,etime,args -p "$pid"; xdotool search --name Pelmora; grep -v '^pelmora: frame' "$log"; kill $pid; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    press() {
      local x y
      read -r x y < <(design_point "$1" "$2")
      xdotool mousemove --window "$wid" "$x" "$y" click 1
      sleep 1
    }
    colour_at() {
      local x y
      read -r x y < <(design_point "$1" "$2")
      import -window "$wid" -crop "1x1+$x+$y" +repage -depth 8 txt:- 2>/dev/null |
          grep -o '#[0-9A-F]\{6\}' | head -1
    }
    for _ in $(seq 60); do
      [ "$(colour_at 100 400)" = "#FFECDA" ] && break
      sleep 0.25
    done
    press 560 50   # the interstitial's Close
    press 320 780  # Record
    last_frame() { grep '^pelmora: frame ' "$log" | tail -1 | cut -d' ' -f3; }
    from=$(last_frame); started=$(date +%s.%N)
    sleep "$seconds"
    to=$(last_frame); ended=$(date +%s.%N)
    kill -TERM $pid
    wait $timer
    printf '%s  Date of %7d bytes: %5.1f frames a second, peak memory %6.1f MiB\n' \
      "$app" "$bytes" "$(awk -v n="$((to - from))" -v a="$started" -v b="$ended" 'BEGIN { print n / (b - a) }')" \
      "$(awk '{ print $1 / 1024 }' "$work/peak-$bytes")"
  done
done
