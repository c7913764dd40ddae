#!/usr/bin/env bash
# Builds the page, serves it on a free localhost port and plays a training
# day in headless Chromium (the pictures go to BUILD_DIR/web-shots), plays
# one with each of the page's stored values set to one it did not write,
# then times a first visit on a phone's network beside a floor page.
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
# Its sounds and labels are held against the desktop's own.
export PELMORA_DESKTOP_FACTS=$build/pelmora_desktop_facts
node "$here/tests/day_test.mjs" "$build/web" "$build/web-shots" "$build/web-cmake/font_chars.json"
# The page's own stored values, each set to what the page did not write.
node "$here/tests/stored_values_test.mjs" "$build/web"
# The page in each theme, following the browser's preference live.
node "$here/tests/theme_test.mjs" "$build/web" "$build/web-shots"
# The page in the browser's language, and a first training day in German.
node "$here/tests/language_test.mjs" "$build/web" "$build/web-shots"
# A reminder shown by the service worker with the page closed.
node "$here/tests/background_test.mjs" "$build/web"
# A first visit on a phone's network beside the floor page; the figures go to
# BUILD_DIR/web-first-visit.json, its pictures beside the day's.
node "$here/tests/first_visit_test.mjs" "$build/web" "$build/web-first-visit.json" "$build/web-shots"
