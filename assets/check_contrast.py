#!/usr/bin/env python3
"""Checks that every button's label reads against its face at 4.5:1 or more (WCAG's ratio for
text), on the lightest and the darkest stop of the face's gradient: the dark label ink on every
button, white on a selected one (frame 0), and white on the desktop overlays' primary button.
The inks are read from the desktop renderer and the overlays, where they are defined.

Usage: check_contrast.py [repository root]   (prints every ratio; exit status 0 when all hold)
"""
import glob
import os
import re
import sys

LEAST = 4.5


def luminance(rgb):
    def channel(value):
        c = value / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def source_colour(text, name):
    m = re.search(r"constexpr colour %s\{(\d+),\s*(\d+),\s*(\d+)" % name, text)
    if not m:
        sys.exit("no colour %s" % name)
    return tuple(int(v) for v in m.groups())


def main(root):
    renderer = open(os.path.join(root, "platform", "sdl", "renderer.cpp"), encoding="utf-8").read()
    overlays = open(os.path.join(root, "platform", "sdl", "overlays.cpp"), encoding="utf-8").read()
    label_ink = source_colour(renderer, "label_ink")
    selected_ink = source_colour(renderer, "selected_label_ink")
    faults = 0
    for path in sorted(glob.glob(os.path.join(root, "assets", "images", "*.svg"))):
        svg = open(path, encoding="utf-8").read()
        face = re.search(r'<linearGradient id="face".*?</linearGradient>', svg, re.S)
        if not face:
            continue  # a picture, not a button
        name = os.path.basename(path)[:-4]
        selected = re.search(r"_0$", name) and not name.startswith("img_icon")
        ink = selected_ink if selected else label_ink
        for stop in re.findall(r'stop-color="(#[0-9A-Fa-f]{6})"', face.group(0)):
            r = ratio(ink, hex_colour(stop))
            faults += r < LEAST
            print("%-22s %s on %s  %.2f:1%s" % (name, "#%02X%02X%02X" % ink, stop, r,
                                                 "  FAILS" if r < LEAST else ""))
    primary = source_colour(overlays, "primary_fill")
    r = ratio(source_colour(overlays, "white"), primary)
    faults += r < LEAST
    print("%-22s white on #%02X%02X%02X  %.2f:1%s" % ("overlay OK, Allow", *primary, r,
                                                      "  FAILS" if r < LEAST else ""))
    return 1 if faults else 0


sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
