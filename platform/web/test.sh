#!/usr/bin/env bash
# Builds the page, serves it on a free localhost port and plays a training
# day in headless Chromium (the pictures go to BUILD_DIR/web-shots), then
# times a first visit on a phone's network beside a floor page.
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

# The font cutter's and the icons' own checks, the server's, and the save file's store over
# the localStorage file layer, in Node.
"$here/build.sh" "$build" --target check_subset_fonts check_icons pelmora_store_probe
node "$here/tests/server_test.mjs"
node "$here/tests/store_probe.mjs" "$build/web-cmake/probe/pelmora_store_probe.cjs"

rm -rf "$build/web-shots"
# The servers run inside the tests and stop with them.
export PELMORA_TEST_MODULES=$modules
# The day's test restores the page's backups with the desktop binary.
export PELMORA_BINARY=$build/pelmora
node "$here/tests/day_test.mjs" "$build/web" "$build/web-shots" "$build/web-cmake/font_chars.json"
# A first visit on a phone's network beside the floor page; the figures go to
# BUILD_DIR/web-first-visit.json, its pictures beside the day's.
node "$here/tests/first_visit_test.mjs" "$build/web" "$build/web-first-visit.json" "$build/web-shots"
