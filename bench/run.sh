#!/usr/bin/env bash
# Runs the benchmark suite from a release build and reports the figures
# against their goals:
#   BUILD/bench.json       Google Benchmark's results (medians of repetitions)
#   BUILD/instructions.json  instructions per frame under callgrind (instructions.sh)
#   BUILD/start.json       start-up times and peak memory (start_time.sh)
#   BUILD/bench.md         the table of figures against the goals
#   BUILD/frame_cost.png   record-page frame cost against history length
#   run.sh BUILD_DIR [FOLDER]   FOLDER, if given, receives copies of the
#                               table and the plot (bench/results for the README)
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR [FOLDER]}
here=$(cd "$(dirname "$0")" && pwd)

# Repetitions of different benchmarks are interleaved at random, so drift on
# a shared machine (other builds, the disk's flushes) falls on both sides of
# every comparison; the report takes the median of each.
"$build/pelmora_bench" \
    --benchmark_repetitions="${PELMORA_BENCH_REPETITIONS:-9}" \
    --benchmark_min_time="${PELMORA_BENCH_MIN_TIME:-0.2}" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$build/bench.json" --benchmark_out_format=json \
    ${PELMORA_BENCH_FILTER:+--benchmark_filter="$PELMORA_BENCH_FILTER"}

extra=()
if "$here/instructions.sh" "$build" > "$build/instructions.json"; then
    extra+=(--instructions "$build/instructions.json")
else
    echo "run.sh: instruction counts not taken (see above)" >&2
fi

if "$here/start_time.sh" "$build" > "$build/start.json"; then
    extra+=(--start "$build/start.json")
else
    echo "run.sh: start-up not measured (see above)" >&2
fi

/usr/bin/python3 "$here/report.py" "$build/bench.json" "${extra[@]}" \
    --table "$build/bench.md" --plot "$build/frame_cost.png"

if [ $# -ge 2 ]; then
    mkdir -p "$2"
    cp "$build/bench.md" "$build/frame_cost.png" "$2/"
fi
