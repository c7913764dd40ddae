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

# The test's npm packages live in the build folder, installed from the lock.
modules=$build/web-test
mkdir -p "$modules"
if ! cmp -s "$here/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules/playwright-core" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
fi

# The save file's store over the localStorage file layer, in Node.
"$here/build.sh" "$build" --target pelmora_store_probe
node "$here/tests/store_probe.mjs" "$build/web-cmake/probe/pelmora_store_probe.cjs"

rm -rf "$build/web-shots"
# The server runs inside the test and stops with it.
PELMORA_TEST_MODULES=$modules node "$here/tests/day_test.mjs" "$build/web" "$build/web-shots"
