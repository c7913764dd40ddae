#!/usr/bin/env python3
"""Checks the app's icons.

  check_icons.py hicolor THEME_FOLDER ID SIZE...
      every THEME_FOLDER/SIZExSIZE/apps/ID.png is SIZE pixels square, with a clear
      corner and the badge opaque in the middle
  check_icons.py maskable PNG
      a maskable icon: everything outside the centred circle of 40 % of its size (the
      part a mask may cut away) is the one opaque ground colour, and the badge inside it

Exit status 0 when all hold; each fault is printed.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402


def hicolor(folder, app_id, sizes):
    faults = []
    for size in sizes:
        path = os.path.join(folder, "%dx%d" % (size, size), "apps", app_id + ".png")
        try:
            picture = png.read(path)
        except (OSError, ValueError) as e:
            faults.append("%s: %s" % (path, e))
            continue
        if (picture.width, picture.height) != (size, size):
            faults.append("%s is %d x %d" % (path, picture.width, picture.height))
            continue
        if picture.at(0, 0)[3] != 0:
            faults.append("%s: its corner is not clear" % path)
        if picture.at(size // 2, size // 2)[3] != 255:
            faults.append("%s: its middle is not opaque" % path)
    return faults


def maskable(path):
    picture = png.read(path)
    size = picture.width
    if picture.height != size:
        return ["%s is not square" % path]
    ground = picture.at(0, 0)
    if ground[3] != 255:
        return ["%s: the ground is not opaque, a mask would show through it" % path]
    centre = (size - 1) / 2
    safe = 0.40 * size
    outside, inside_badge = [], 0
    for y in range(size):
        for x in range(size):
            pixel = picture.at(x, y)
            if math.hypot(x - centre, y - centre) > safe:
                if pixel != ground:
                    outside.append((x, y))
            elif pixel != ground:
                inside_badge += 1
    faults = []
    if outside:
        faults.append("%s: %d pixels outside the safe zone differ from the ground, first %s"
                      % (path, len(outside), outside[0]))
    if inside_badge < 0.5 * math.pi * safe * safe:
        faults.append("%s: the badge covers only %d pixels of the safe zone" % (path, inside_badge))
    return faults


def main(argv):
    if len(argv) >= 4 and argv[0] == "hicolor":
        faults = hicolor(argv[1], argv[2], [int(s) for s in argv[3:]])
    elif len(argv) == 2 and argv[0] == "maskable":
        faults = maskable(argv[1])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
