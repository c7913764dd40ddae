#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in
# BUILD_DIR and runs each for SECONDS, starting from the committed seeds.
# A crash or a broken invariant fails the script and leaves the input that
# did it in BUILD_DIR/crashes.
#   reliability/fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: reliability/fuzz.sh BUILD_DIR SECONDS" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=$2
compiler=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$compiler" ]; then
  echo "fuzz.sh: clang++ is not installed (Debian: clang-14 libclang-rt-14-dev)" >&2
  exit 2
fi

root=$(cd "$here/.." && pwd)
# A folder configured from another source folder (the fuzz targets were once
# a project of their own) is configured afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
# The whole tree's libraries, with clang's coverage and sanitizers; only the
# fuzz targets and what they link are built.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" \
  -DPELMORA_FUZZ=ON -DPELMORA_TESTS=OFF -DPELMORA_DESKTOP=OFF -DPELMORA_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target ini_store_fuzz script_fuzz reminders_fuzz

mkdir -p "$build/crashes"
status=0
for target in ini_store_fuzz script_fuzz reminders_fuzz; do
  seeds=$here/fuzz/corpus/${target%_fuzz}
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  echo "fuzz.sh: $target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" \
      "$corpus" "$seeds" 2>"$build/$target.log"; then
    tail -n 60 "$build/$target.log" >&2
    echo "fuzz.sh: $target FAILED; the input is in $build/crashes" >&2
    status=1
  fi
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)|^#[0-9]+ +DONE' \
    "$build/$target.log" | sed "s/^/  $target: /" || true
done
exit $status
