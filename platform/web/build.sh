#!/usr/bin/env bash
# Builds the web page into BUILD_DIR/web through CMake with emscripten's
# toolchain, from the same CMakeLists.txt files as the native app
# (platform/web/CMakeLists.txt puts the page together). The emscripten build
# tree is BUILD_DIR/web-cmake. Settings (-DNAME=VALUE: a release's advert
# units and links, as for the native build) go to its configure, and the
# other arguments to its cmake --build.
#   platform/web/build.sh BUILD_DIR [-DNAME=VALUE ...] [--target NAME ...]
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: platform/web/build.sh BUILD_DIR [-DNAME=VALUE ...] [--target NAME ...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
BUILD=$(cd "$1" && pwd)
shift
tree=$BUILD/web-cmake
settings=()
build_args=()
for arg in "$@"; do
  case "$arg" in
    -D*) settings+=("$arg") ;;
    *) build_args+=("$arg") ;;
  esac
done

for tool in emcmake em++ cmake ninja node rsvg-convert pngquant; do
  command -v "$tool" >/dev/null || { echo "build.sh: $tool not found (apt-get install emscripten node-acorn nodejs cmake ninja-build librsvg2-bin pngquant)" >&2; exit 1; }
done
. "$root/platform/web/emscripten_env.sh"

if ! log=$(emcmake cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
             -DPELMORA_WEB_DIR="$BUILD/web" ${settings[@]+"${settings[@]}"} 2>&1); then
  echo "$log" >&2
  echo "build.sh: configuring the web build failed" >&2
  exit 1
fi
cmake --build "$tree" ${build_args[@]+"${build_args[@]}"} ||
  { echo "build.sh: building the web page failed" >&2; exit 1; }
[ ${#build_args[@]} -gt 0 ] || echo "build.sh: page built in $BUILD/web"
