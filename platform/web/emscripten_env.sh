# Sourced by build.sh and test.sh: what Debian's emscripten needs from the
# environment. BUILD must name the build folder.

# Its optimizer finds its acorn module only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Its system libraries are built on first use into a cache that must be writable.
if [ -z "${EM_CACHE:-}" ] && ! [ -w "$(em-config CACHE 2>/dev/null || echo /nonexistent)" ]; then
  export EM_CACHE=$BUILD/em-cache
fi
