#!/usr/bin/env bash
# Serves the page built by build.sh on localhost until stopped.
#   platform/web/serve.sh BUILD_DIR [PORT]   (default port 8640)
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: platform/web/serve.sh BUILD_DIR [PORT]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$1/web/index.html" ] || { echo "serve.sh: no page in $1/web; run platform/web/build.sh $1 first" >&2; exit 1; }
exec node "$here/tools/server.mjs" "$1/web" "${2:-8640}"
