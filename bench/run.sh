#!/usr/bin/env bash
# Runs the benchmark suite from a release build, gathers the figures into one
# results file and writes the performance page from it:
#   BUILD/bench.json       Google Benchmark's results (medians of repetitions)
#   BUILD/instructions.json  instructions per frame under callgrind (instructions.sh)
#   BUILD/start.json       headless start-up times and peak memory (start_time.sh)
#   BUILD/window.json      the window's start and idle CPU beside their floors
#                          (window/window_figures.py, under its own Xvfb)
#   BUILD/web.json         the page's idle CPU beside its floors
#                          (web/web_figures.mjs, in headless Chromium)
#   BUILD/web-first-visit.json  the page's first visit beside its floor page
#                          (platform/web/tests/first_visit_test.mjs)
#   BUILD/results.json     all of them in one file (report.py --collect)
#   BUILD/performance.md   the page of figures against the goals, with
#   BUILD/frame_cost.png   record-page frame cost against history length and
#   BUILD/idle_cpu.png     the idle figures of the window and the page
#   run.sh BUILD_DIR [--keep]   --keep: the run's results file and plots go to
#                               bench/results, and its page to docs/performance.md
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR [--keep]}
keep=${2:-}
[ -z "$keep" ] || [ "$keep" = --keep ] || { echo "usage: run.sh BUILD_DIR [--keep]" >&2; exit 2; }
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

if /usr/bin/python3 "$here/window/window_figures.py" --floor "$build/pelmora_floor_window" \
        --probe "$build/pelmora_first_present_probe.so" --app "pelmora=$build/pelmora" \
        --rounds "${PELMORA_BENCH_IDLE_ROUNDS:-3}" > "$build/window.json"; then
    extra+=(--window "$build/window.json")
else
    echo "run.sh: the window's figures not taken (see above)" >&2
fi

# The page is built into BUILD/web by the same job, with the core it measures.
root=$(cd "$here/.." && pwd)
if "$root/platform/web/build.sh" "$build" >&2 &&
        modules=$("$root/platform/web/tools/test_modules.sh" "$build") &&
        PELMORA_TEST_MODULES=$modules node "$here/web/web_figures.mjs" --app "pelmora=$build/web" \
            --rounds "${PELMORA_BENCH_IDLE_ROUNDS:-3}" > "$build/web.json"; then
    extra+=(--web "$build/web.json")
    # The first visit's test asserts its byte budgets; its times are kept either way.
    PELMORA_TEST_MODULES=$modules node "$root/platform/web/tests/first_visit_test.mjs" "$build/web" \
        "$build/web-first-visit.json" >&2 || echo "run.sh: the first visit's checks failed (see above)" >&2
    [ -s "$build/web-first-visit.json" ] && extra+=(--first-visit "$build/web-first-visit.json")
else
    echo "run.sh: the page's figures not taken (see above)" >&2
fi

/usr/bin/python3 "$here/report.py" --collect "$build/results.json" --bench "$build/bench.json" "${extra[@]}"
/usr/bin/python3 "$here/report.py" "$build/results.json" --doc "$build/performance.md" --plots
if [ "$keep" = --keep ]; then
    cp "$build/results.json" "$build/frame_cost.png" "$build/idle_cpu.png" "$here/results/"
    /usr/bin/python3 "$here/report.py" "$here/results/results.json" --doc "$root/docs/performance.md"
fi
echo "run.sh: the figures are in $build/performance.md"
