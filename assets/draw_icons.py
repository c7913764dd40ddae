#!/usr/bin/env python3
"""Writes the app's icons into assets/icons/ from the in-app icon at the top of a sit-up
(assets/images/img_icon_3.svg, drawn by draw_images.py):

  com.dravenholt.Pelmora.svg  the launcher icon: the round badge on a clear ground
  maskable.svg                the web page's maskable icon: the badge shrunk into the centre
                              80 % that every mask shape keeps, on a full-bleed ground

Run it again after draw_images.py changes the icon. The PNGs of every size are rendered
from these at build time, each at its own size.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "images", "img_icon_3.svg")
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "icons")
APP_ID = "com.dravenholt.Pelmora"

SIZE = 200            # the in-app icon's viewBox
BADGE_RADIUS = 95     # its outer disc
# A maskable icon keeps its content inside a centred circle of 40 % of its size.
SAFE_RADIUS = 0.40 * SIZE
# The badge a little inside it, so that anti-aliasing at its edge stays inside too.
MASKABLE_SCALE = 0.95 * SAFE_RADIUS / BADGE_RADIUS
GROUND = "#0B3B40"    # the page's theme colour


def parts(svg):
    defs = re.search(r"<defs>(.*?)</defs>", svg, re.S)
    body = svg[svg.index("</defs>") + len("</defs>"):svg.rindex("</svg>")] if defs else \
        svg[svg.index(">", svg.index("<svg")) + 1:svg.rindex("</svg>")]
    return (defs.group(1).strip("\n ") if defs else ""), body.strip("\n")


def write(name, defs, body):
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '  <defs>\n    %s\n  </defs>\n%s\n</svg>\n') % (SIZE, SIZE, SIZE, SIZE, defs, body)
    with open(os.path.join(OUT, name), "w") as fh:
        fh.write(text)


def main():
    with open(SOURCE) as fh:
        defs, body = parts(fh.read())
    os.makedirs(OUT, exist_ok=True)
    write(APP_ID + ".svg", defs, body)
    centre = SIZE / 2
    shift = centre * (1 - MASKABLE_SCALE)
    maskable = ('  <rect x="0" y="0" width="%d" height="%d" style="fill:%s"/>\n'
                '  <g transform="translate(%.2f %.2f) scale(%.4f)">\n%s\n  </g>'
                % (SIZE, SIZE, GROUND, shift, shift, MASKABLE_SCALE, body))
    write("maskable.svg", defs, maskable)


main()
