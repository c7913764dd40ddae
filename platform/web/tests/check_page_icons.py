#!/usr/bin/env python3
"""Checks the web page's icons as the build wrote them:

  check_page_icons.py PAGE_DIR FULL_DIR

each PNG in PAGE_DIR is the size it is shown at; the launcher icons have a clear corner
and an opaque middle; the maskable one keeps its badge inside the part every mask keeps;
the iOS home screen's is opaque everywhere (iOS shows a clear ground as black); each
256-colour PNG looks like the full-colour rendering it was made from (FULL_DIR/NAME-full.png);
and every icon the manifest names is one of them, at the size it declares.

Exit status 0 when all hold; each fault is printed.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "linux", "tests"))
import check_icons  # noqa: E402
import png  # noqa: E402

# name: (size, kind)
ICONS = {
    "icon-192": (192, "launcher"),
    "icon-512": (512, "launcher"),
    "icon-maskable-512": (512, "maskable"),
    "apple-touch-icon": (180, "opaque"),
}
# The mean difference per channel (0 to 255, colours weighed by their opacity) that
# quantizing may leave; one that loses the gradient's shading or a colour is far above.
MOST_MEAN_DIFFERENCE = 2.0


def mean_difference(a, b):
    total = 0
    for row_a, row_b in zip(a.rows, b.rows):
        for pa, pb in zip(row_a, row_b):
            for i in range(3):
                total += abs(pa[i] * pa[3] - pb[i] * pb[3]) / 255
            total += abs(pa[3] - pb[3])
    return total / (a.width * a.height * 4)


def check(page, full):
    faults = []
    for name, (size, kind) in ICONS.items():
        path = os.path.join(page, name + ".png")
        try:
            picture = png.read(path)
            original = png.read(os.path.join(full, name + "-full.png"))
        except (OSError, ValueError) as e:
            faults.append(str(e))
            continue
        if (picture.width, picture.height) != (size, size):
            faults.append("%s is %d x %d, not %d x %d" % (path, picture.width, picture.height, size, size))
            continue
        middle = picture.at(size // 2, size // 2)[3]
        corner = picture.at(0, 0)[3]
        if kind == "launcher" and (corner != 0 or middle != 255):
            faults.append("%s: its corner should be clear and its middle opaque" % path)
        elif kind == "opaque" and any(p[3] != 255 for row in picture.rows for p in row):
            faults.append("%s: not opaque everywhere" % path)
        elif kind == "maskable":
            faults += check_icons.maskable(path)
        difference = mean_difference(picture, original)
        if difference > MOST_MEAN_DIFFERENCE:
            faults.append("%s differs from its full-colour rendering by %.1f per channel on average"
                          % (path, difference))
    manifest = os.path.join(page, "manifest.webmanifest")
    try:
        declared = json.load(open(manifest, encoding="utf-8")).get("icons", [])
    except (OSError, ValueError) as e:
        return faults + ["%s: %s" % (manifest, e)]
    for icon in declared:
        name = os.path.splitext(icon.get("src", ""))[0]
        if name not in ICONS:
            faults.append("%s names %r, which the build does not draw" % (manifest, icon.get("src")))
        elif icon.get("sizes") != "%dx%d" % (ICONS[name][0], ICONS[name][0]):
            faults.append("%s gives %s as %s" % (manifest, icon["src"], icon.get("sizes")))
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(*argv)
    for fault in faults:
        print(fault)
    print("%d icons checked, %d faults" % (len(ICONS), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
