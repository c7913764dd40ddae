#!/bin/sh
# Runs a check that needs a tool, or skips it (status 77) naming the package
# that brings the tool, so a machine without it says so instead of failing.
# Usage: needs.sh TOOL PACKAGE COMMAND...
tool=$1
package=$2
shift 2
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "skipped: $tool not found (apt-get install $package)"
  exit 77
fi
exec "$@"
