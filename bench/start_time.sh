#!/usr/bin/env bash
# Times whole headless runs of the script `frames 1` then `screenshot`, with
# hyperfine, at several history lengths, and takes their peak memory: the
# process starts, runs the app's first frame (the main menu), starts the
# offscreen renderer, draws the frame and encodes it as a PNG, and exits. Its
# floor, timed in the same way, starts, fills a picture of the same size and
# writes it as a PNG. Prints JSON on standard output:
#   {"floor": {"times_ms": [...], "median_ms": M},
#    "runs": [{"days": N, "times_ms": [...], "median_ms": M, "peak_rss_kb": K}, ...]}
#   start_time.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: start_time.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-21}
app=$build/pelmora
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'frames 1\nscreenshot %s/first.png\n' "$work" > "$work/first.script"

# One run, so a run that draws nothing fails here rather than timing a no-op.
check() {
    rm -f "$work/first.png"
    "$app" --headless --data-dir "$1" --script "$work/first.script" --seed 1 > /dev/null
    [ -s "$work/first.png" ] || { echo "start_time: no screenshot was written" >&2; exit 1; }
}

median_of() { # hyperfine's JSON: "MEDIAN LIST" in milliseconds
    /usr/bin/python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print("%.2f" % (r["median"] * 1000), ", ".join("%.2f" % (t * 1000) for t in r["times"]))
' "$1"
}

hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/floor.json" \
    "$build/pelmora_floor_png $work/floor.png" > /dev/null
read -r median list < <(median_of "$work/floor.json")
printf '{"floor": {"times_ms": [%s], "median_ms": %.2f},\n "runs": [\n' "$list" "$median"
first=1
for days in 0 3650 100000; do
    data=$work/data-$days
    mkdir -p "$data"
    "$build/pelmora_make_history" "$days" "$data"
    check "$data"
    # hyperfine runs the app without a shell around it and keeps every time.
    hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/times-$days.json" \
        "$app --headless --data-dir $data --script $work/first.script --seed 1" > /dev/null
    peak=0
    for ((i = 0; i < 5; i++)); do
        kb=$( { /usr/bin/time -f '%M' "$app" --headless --data-dir "$data" \
                  --script "$work/first.script" --seed 1 > /dev/null; } 2>&1 | tail -1)
        (( kb > peak )) && peak=$kb
    done
    read -r median list < <(median_of "$work/times-$days.json")
    [ $first = 1 ] || echo ','
    first=0
    printf '  {"days": %d, "times_ms": [%s], "median_ms": %.2f, "peak_rss_kb": %d}' \
        "$days" "$list" "$median" "$peak"
done
echo
echo ']}'
