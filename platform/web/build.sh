#!/usr/bin/env bash
# Builds the web page into BUILD_DIR/web: the core and the web backend
# compiled with Debian's emscripten, the page's own files, the images, the
# font, the icons and the offline cache list.
#   platform/web/build.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: platform/web/build.sh BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/platform/web
mkdir -p "$1"
build=$(cd "$1" && pwd)
out=$build/web
objects=$build/web-obj
fonts=/usr/share/fonts/truetype/dejavu

for tool in em++ ninja node rsvg-convert; do
  command -v "$tool" >/dev/null || { echo "build.sh: $tool not found (apt-get install emscripten node-acorn nodejs imagemagick librsvg2-bin)" >&2; exit 1; }
done
for f in DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansCondensed-Bold.ttf; do
  [ -f "$fonts/$f" ] || { echo "build.sh: $fonts/$f missing (apt-get install fonts-dejavu-core)" >&2; exit 1; }
done

# Debian's emscripten finds its optimizer's acorn module only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Its system libraries are built on first use into a cache that must be writable.
if [ -z "${EM_CACHE:-}" ] && ! [ -w "$(em-config CACHE 2>/dev/null || echo /nonexistent)" ]; then
  export EM_CACHE=$build/em-cache
fi

cd "$root"
sources=()
for dir in frame plan storage menu ads training_day records settings share; do
  for f in "$dir"/*.cpp; do [ -e "$f" ] && sources+=("$f"); done
done
sources+=(app/app.cpp platform/web/*.cpp)

# A small ninja file does the incremental, parallel compile and the link.
flags="-std=c++20 -O2 -Wall -Wextra -Wpedantic -I$root"
link_flags="-O2 -sMODULARIZE=1 -sEXPORT_NAME=createPelmoraCore -sENVIRONMENT=web \
 -sALLOW_MEMORY_GROWTH=1 \
 -sEXPORTED_FUNCTIONS=_pelmora_start,_pelmora_frames,_pelmora_press,_pelmora_answer,_pelmora_state,_malloc,_free \
 -sEXPORTED_RUNTIME_METHODS=UTF8ToString"
mkdir -p "$objects" "$out"
{
  echo "builddir = $objects"
  echo "rule cxx"
  echo "  command = em++ $flags -MD -MF \$out.d -c \$in -o \$out"
  echo "  depfile = \$out.d"
  echo "  deps = gcc"
  echo "  description = em++ \$in"
  echo "rule link"
  echo "  command = em++ \$in -o \$out $link_flags"
  echo "  description = linking \$out"
  objs=""
  for src in "${sources[@]}"; do
    obj=$objects/${src//\//_}.o
    echo "build $obj: cxx $root/$src"
    objs="$objs $obj"
  done
  echo "build $out/pelmora-core.js | $out/pelmora-core.wasm: link$objs"
} >"$objects/build.ninja"
ninja -f "$objects/build.ninja" || { echo "build.sh: compiling for the web failed" >&2; exit 1; }

cp "$here"/shell/index.html "$here"/shell/store.js "$here"/shell/pelmora.js "$here"/shell/pelmora.css \
   "$here"/shell/manifest.webmanifest "$out"/
# The text face and the bold ones of the button labels, as the desktop draws them.
cp "$fonts/DejaVuSans.ttf" "$fonts/DejaVuSans-Bold.ttf" "$fonts/DejaVuSansCondensed-Bold.ttf" "$out"/

# The images, and their sizes (each SVG's viewBox) for the page.
rm -rf "$out/images"
mkdir -p "$out/images"
if compgen -G "assets/images/*.svg" >/dev/null; then cp assets/images/*.svg "$out/images/"; fi
node "$here/tools/image_sizes.mjs" "$out/images" >"$out/images.json"

# Home-screen icons, each rendered at its own size from the app's icon, and the
# maskable one whose badge stays inside the centre that every mask keeps.
for size in 192 512; do
  rsvg-convert -w $size -h $size -o "$out/icon-$size.png" assets/icons/com.dravenholt.Pelmora.svg
done
rsvg-convert -w 512 -h 512 -o "$out/icon-maskable-512.png" assets/icons/maskable.svg

# The service worker caches exactly this build's files under a name that
# changes with their contents, so an update replaces the old cache.
node "$here/tools/write_service_worker.mjs" "$here/shell/sw.js" "$out"

echo "build.sh: page built in $out"
