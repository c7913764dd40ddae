#!/usr/bin/env bash
# Builds the page, serves it on a free localhost port and plays a training
# day in headless Chromium; the pictures go to BUILD_DIR/web-shots.
#   platform/web/test.sh BUILD_DIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: platform/web/test.sh BUILD_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)

"$here/build.sh" "$build"

modules=$("$here/tools/test_modules.sh" "$build")

# The save file's store over the localStorage file layer, in Node.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ -z "${EM_CACHE:-}" ] && ! [ -w "$(em-config CACHE 2>/dev/null || echo /nonexistent)" ]; then
  export EM_CACHE=$build/em-cache
fi
root=$(cd "$here/../.." && pwd)
mkdir -p "$build/web-probe"
em++ -std=c++20 -O1 -Wall -Wextra -Wpedantic -I"$root" \
  "$here/tests/store_probe.cpp" "$here/web_file_layer.cpp" \
  "$root/storage/ini_file_store.cpp" "$root/storage/posix_file_layer.cpp" "$root/storage/file_layer.cpp" \
  -sENVIRONMENT=node -sSINGLE_FILE=1 -sEXIT_RUNTIME=1 -sEXPORTED_FUNCTIONS=_main,_malloc,_free \
  -o "$build/web-probe/store_probe.cjs"
node "$here/tests/store_probe.mjs" "$build/web-probe/store_probe.cjs"

rm -rf "$build/web-shots"
# The server runs inside the test and stops with it.
PELMORA_TEST_MODULES=$modules node "$here/tests/day_test.mjs" "$build/web" "$build/web-shots"
