#!/usr/bin/env python3
"""Checks, in each theme, that what a user reads stands out from what it lies on (WCAG's ratios):
texts 4.5:1 (the screens' texts on the ground, the history view's on its buttons, the overlays'
and the app bar's on theirs, every button's label on the lightest and the darkest stop of its
face's gradient), the big numbers 3:1, and 3:1 for the marks that are not text: button edges, the
chart's bars and axes, the focus ring and the dialogs' edges. The shells' colours are read from
frame/theme.cpp, the art from each theme's folder under assets/.

Usage: check_contrast.py [repository root]   (prints every ratio and the lowest of each kind;
exit status 0 when all hold)
"""
import glob
import os
import re
import sys

TEXT = 4.5
LARGE = 3.0
MARK = 3.0
# The light theme's own marks that fall short of 3:1 against its ground: the orange edges and
# bars, and the faint edge of an unselected choice. The light theme paints as it always has, so
# these are told and kept; any other pair that falls short fails.
KNOWN_LIGHT = {
    "chart bar orange on ground", "advert edge on ground",
    "img_continue edge", "img_done edge", "img_start_today edge", "img_training edge",
    "img_easy_1 edge", "img_normal_1 edge", "img_hard_1 edge",
} | {"img_%d_1 edge" % n for n in range(1, 9)}


def luminance(rgb):
    def channel(value):
        c = value / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def over(top, alpha, ground):
    """A colour of this opacity laid over a ground."""
    return tuple(round(t * alpha + g * (1 - alpha)) for t, g in zip(top, ground))


def theme_table(root):
    text = open(os.path.join(root, "frame", "theme.cpp"), encoding="utf-8").read()
    names = re.search(r"names = \{([^}]*)\}", text).group(1)
    themes = re.findall(r'"(\w+)"', names)
    folders = re.findall(r'"([\w/]+)"', re.search(r"folders = \{([^}]*)\}", text).group(1))
    tones = {}
    for name, values in re.findall(r'\{tone::\w+, "(\w+)", \{\{(.*?)\}\}\},', text):
        quads = [tuple(int(v) for v in q) for q in re.findall(r"\{(\d+), (\d+), (\d+), (\d+)\}", values)]
        tones[name] = dict(zip(themes, quads))
    palettes = {}
    for name, values in re.findall(r'\{palette_colour::(\w+), \{("#[^}]*)\}\}', text):
        palettes[name] = dict(zip(themes, (hex_colour(h) for h in re.findall(r'"(#\w{6})"', values))))
    if not themes or len(tones) < 20 or len(palettes) != 8:
        sys.exit("cannot read the themes from frame/theme.cpp")
    return themes, dict(zip(themes, folders)), tones, palettes


def check_theme(root, theme, folder, tone, colour):
    """Every pair of the theme: (kind, what, fore, back, least)."""
    pairs = []
    ground = tone("ground")
    for place in ("ground", "page_ground"):
        pairs.append(("text", "screen text on " + place, tone("text"), tone(place), TEXT))
        pairs.append(("big number", "big number on " + place, tone("text"), tone(place), LARGE))
    pairs.append(("text", "history button text on mist", tone("text"), colour("mist"), TEXT))
    pairs.append(("mark", "history button edge on ground", colour("teal"), ground, MARK))
    for bar in ("teal", "orange"):
        pairs.append(("chart", "chart bar %s on ground" % bar, colour(bar), ground, MARK))
    pairs.append(("chart", "chart axes on ground", colour("ink"), ground, MARK))
    pairs.append(("focus ring", "ring on ground", tone("ring_ink"), ground, MARK))
    pairs.append(("focus ring", "ring on panel", tone("ring_ink"), tone("panel"), MARK))
    pairs.append(("focus ring", "ring on its inner line", tone("ring_ink"), tone("ring_gap"), MARK))
    panel = tone("panel")
    for back in ("panel", "key_fill", "advert_fill"):
        pairs.append(("text", "overlay text on " + back, tone("overlay_ink"), tone(back), TEXT))
    pairs.append(("text", "overlay error on panel", tone("error_ink"), panel, TEXT))
    pairs.append(("text", "primary button label", tone("overlay_white"), tone("primary_fill"), TEXT))
    reminder = over(tone("reminder_fill"), tone("reminder_fill")[3] / 255, ground)
    pairs.append(("text", "reminder text", tone("overlay_white"), reminder, TEXT))
    pairs.append(("mark", "dialog edge on panel", tone("panel_edge"), panel, MARK))
    pairs.append(("mark", "advert edge on ground", tone("advert_edge"), ground, MARK))
    pairs.append(("text", "app bar title", tone("bar_title"), tone("bar_ground"), TEXT))
    pairs.append(("text", "app bar label", tone("bar_label"), tone("bar_ground"), TEXT))
    pairs.append(("text", "app bar open room", tone("bar_pressed_label"), tone("bar_pressed"), TEXT))
    pairs.append(("mark", "app bar button edge", tone("bar_edge"), tone("bar_ground"), MARK))
    buttons = 0
    for path in sorted(glob.glob(os.path.join(root, "assets", folder, "*.svg"))):
        svg = open(path, encoding="utf-8").read()
        face = re.search(r'<linearGradient id="face".*?</linearGradient>', svg, re.S)
        if not face:
            continue  # a picture, not a button
        buttons += 1
        name = os.path.basename(path)[:-4]
        selected = re.search(r"_0$", name) and not name.startswith("img_icon")
        ink = tone("selected_label") if selected else tone("label")
        for stop in re.findall(r'stop-color="(#[0-9A-Fa-f]{6})"', face.group(0)):
            pairs.append(("text", "%s label on %s" % (name, stop), ink, hex_colour(stop), TEXT))
        edge = re.search(r'fill:url\(#face\);stroke:(#[0-9A-Fa-f]{6})', svg)
        if edge:
            pairs.append(("mark", "%s edge" % name, hex_colour(edge.group(1)), ground, MARK))
    if buttons < 20:
        sys.exit("only %d buttons in assets/%s" % (buttons, folder))
    return pairs


def main(root):
    themes, folders, tones, palettes = theme_table(root)
    faults = 0
    for theme in themes:
        def tone(name):
            return tones[name][theme]

        def colour(name):
            return palettes[name][theme]

        lowest = {}
        for kind, what, fore, back, least in check_theme(root, theme, folders[theme], tone, colour):
            r = ratio(fore, back)
            short = r < least
            known = short and theme == "light" and what in KNOWN_LIGHT
            faults += short and not known
            print("%-6s %-48s %.2f:1%s" % (theme, what, r, "" if not short else
                                            "  below %.1f, as the light theme always was" % least
                                            if known else "  FAILS (%.1f)" % least))
            if kind not in lowest or r < lowest[kind][0]:
                lowest[kind] = (r, what)
        for kind, (r, what) in sorted(lowest.items()):
            print("%-6s lowest %-11s %.2f:1 (%s)" % (theme, kind, r, what))
    return 1 if faults else 0


sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
