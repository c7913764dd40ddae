#!/usr/bin/env bash
# Installs the npm packages that drive Chromium (playwright-core) into
# BUILD_DIR/web-test from the lock file, once, and prints that folder.
#   platform/web/tools/test_modules.sh BUILD_DIR
set -euo pipefail
web=$(cd "$(dirname "$0")/.." && pwd)
modules=$(cd "${1:?usage: test_modules.sh BUILD_DIR}" && pwd)/web-test
mkdir -p "$modules"
if ! cmp -s "$web/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules/playwright-core" ]; then
  cp "$web/package.json" "$web/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error) >&2
fi
echo "$modules"
