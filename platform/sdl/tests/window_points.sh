# Sourced by the window tests and measurements, after WIDTH and HEIGHT are
# read from the window's geometry.
#
# The window pixel of a point of the design space: the game area, 640 × 1136,
# sits under the app bar's strip of 64 units, and the two together (640 × 1200)
# fill the window's height or width, centred.
design_point() {
    awk -v w="$WIDTH" -v h="$HEIGHT" -v dx="$1" -v dy="$2" 'BEGIN {
        s = w / 640; if (h / 1200 < s) s = h / 1200
        printf "%d %d\n", (w - 640 * s) / 2 + dx * s, 64 * s + (h - 1200 * s) / 2 + dy * s }'
}
