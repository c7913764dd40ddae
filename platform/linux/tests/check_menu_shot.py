#!/usr/bin/env python3
"""Checks a picture of the main menu as the desktop draws it: the full 640 x 1136 frame,
the title's black text in its band, the app icon's orange ring around (320, 450) and the
Training label's ink on its button. Without the art the icon is a grey placeholder box and
the check fails; without the fonts there is no text.

Usage: check_menu_shot.py PNG   (exit status 0 when all hold)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402

ORANGE = (232, 119, 46)     # the icon's ring
LABEL_INK = (11, 59, 64)    # button labels


def near(pixel, colour, slack=40):
    return all(abs(p - c) <= slack for p, c in zip(pixel[:3], colour))


def count(picture, x0, x1, y0, y1, wanted):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if wanted(picture.at(x, y)))


def main(path):
    picture = png.read(path)
    if (picture.width, picture.height) != (640, 1136):
        print("%s is %d x %d, not 640 x 1136" % (path, picture.width, picture.height))
        return 1
    checks = [
        # band, least pixels, what
        ((0, 640, 220, 300), 800, lambda p: max(p[:3]) < 50, "black title text"),
        # The ring is 7 wide on a radius of 91: some 4,000 pixels.
        ((220, 420, 350, 550), 2000, lambda p: near(p, ORANGE), "orange ring of the icon"),
        ((200, 440, 625, 660), 150, lambda p: near(p, LABEL_INK, 30), "Training label ink"),
    ]
    faults = 0
    for (x0, x1, y0, y1), least, wanted, what in checks:
        found = count(picture, x0, x1, y0, y1, wanted)
        if found < least:
            print("%s: %d pixels of %s in %d..%d x %d..%d, expected at least %d"
                  % (path, found, what, x0, x1, y0, y1, least))
            faults += 1
    return 1 if faults else 0


if len(sys.argv) != 2:
    print(__doc__, file=sys.stderr)
    sys.exit(2)
sys.exit(main(sys.argv[1]))
