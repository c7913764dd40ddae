#!/usr/bin/env bash
# Times whole runs of the app with hyperfine, from process start to the first frame written
# by `screenshot` in a headless run, at several history lengths, and takes its
# peak memory. Prints JSON on standard output:
#   {"runs": [{"days": N, "times_ms": [...], "median_ms": M, "peak_rss_kb": K}, ...]}
#   start_time.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: start_time.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-21}
app=$build/pelmora
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'screenshot %s/first.png\n' "$work" > "$work/first.script"

# One run, so a run that draws nothing fails here rather than timing a no-op.
check() {
    rm -f "$work/first.png"
    "$app" --headless --data-dir "$1" --script "$work/first.script" --seed 1 > /dev/null
    [ -s "$work/first.png" ] || { echo "start_time: no screenshot was written" >&2; exit 1; }
}

echo '{"runs": ['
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
    read -r median list < <(/usr/bin/python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
median = r["median"] * 1000
print("%.2f" % median, ", ".join("%.2f" % (t * 1000) for t in r["times"]))
' "$work/times-$days.json")
    [ $first = 1 ] || echo ','
    first=0
    printf '  {"days": %d, "times_ms": [%s], "median_ms": %.2f, "peak_rss_kb": %d}' \
        "$days" "$list" "$median" "$peak"
done
echo
echo ']}'
