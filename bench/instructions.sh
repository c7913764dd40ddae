#!/usr/bin/env bash
# Counts the instructions of one frame under callgrind, for comparisons too
# fine for timing on a shared machine (this one has no hardware counters).
# Prints JSON: {"BENCHMARK_RUN_NAME": instructions_per_frame, ...}
#   instructions.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: instructions.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=(BM_MainMenuFrame/ad_control:0 BM_MainMenuFrame/ad_control:1 BM_MainMenuFrame/ad_control:2)
echo '{'
for i in "${!names[@]}"; do
    name=${names[$i]}
    valgrind --tool=callgrind --callgrind-out-file="$work/out" \
        --toggle-collect='pelmora::screen_frame::run_frame()' \
        "$build/pelmora_bench" --benchmark_filter="^${name}\$" --benchmark_min_time=0.01 \
        > /dev/null 2> "$work/log"
    per_frame=$(/usr/bin/python3 "$here/callgrind_per_call.py" "$work/out" \
        'pelmora::screen_frame::run_frame()')
    [ "$i" = 0 ] || echo ','
    printf '  "%s": %s' "$name" "$per_frame"
done
echo
echo '}'
