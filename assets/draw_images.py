#!/usr/bin/env python3
"""Writes every Pelmora image as an SVG, once for each theme: the light set into assets/images/,
the dark one into assets/images/dark/ and the black one into assets/images/black/ (or under the
folder given)."""
import math, os, re, sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
OUT = ROOT
SIZES = {}

def f(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s

def write(name, w, h, body, defs=""):
    d = "  <defs>\n%s  </defs>\n" % defs if defs else ""
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '%s%s</svg>\n') % (w, h, w, h, d, body)
    with open(os.path.join(OUT, name + ".svg"), "w") as fh:
        fh.write(text)
    SIZES[name] = (w, h)

def vgrad(gid, top, bottom, extra=None):
    stops = extra or [(0, top), (100, bottom)]
    s = "".join('      <stop offset="%d%%" stop-color="%s"/>\n' % (o, c) for o, c in stops)
    return ('    <linearGradient id="%s" x1="0%%" y1="0%%" x2="0%%" y2="100%%">\n%s'
            '    </linearGradient>\n') % (gid, s)

# ---------------------------------------------------------------- palette
# Each theme's colours. The light theme's are the app's own; the dark one turns the grounds dark
# and the figures and edges light; the black one is the dark one on pure black grounds, for OLED
# screens. frame/theme.cpp holds the same palette for what the renderers draw themselves.
LIGHT = dict(
    INK="#1E4A55", INK_FAR="#86AEB5", TEAL="#17968E", TEAL_DARK="#0F7A72", ORANGE="#E8772E",
    MAT="#FFD2AE",
    THEMES={
        #        top       bottom     border     badge
        "teal":   ("#F4FCFB", "#CDEFEB", "#17968E", "#17968E"),
        "orange": ("#FFF8F1", "#FFDDBF", "#E8772E", "#E8772E"),
        "red":    ("#FFF3F2", "#FFD3CF", "#D4473C", "#D4473C"),
        "green":  ("#F2FBF3", "#CFEFD5", "#2E9A4E", "#2E9A4E"),
        "blue":   ("#F1F7FF", "#D0E2FA", "#2F72C4", "#2F72C4"),
    },
    SHADOW=("#0B3B40", "0.16"), SHINE="0.55",
    # Dark enough that the white label of a selected button reads at 4.5:1 or more.
    SEL=dict(top="#138077", bottom="#0B5F58", border="#0B3B40", mark="#FFFFFF", off="#5C9F98"),
    UNSEL=dict(top="#FFFFFF", bottom="#EEF8F7", border="#A9D9D4", mark="#5DBFB5", off="#E0EFED"),
    CARD=("#EEF9F8", "#C4E6E2"),
    TRACK=("#1E3238", "#2E454C", "#0C262B"),
)
DARK = dict(
    INK="#D3E8EB", INK_FAR="#6F939A", TEAL="#26ADA3", TEAL_DARK="#1C8C83", ORANGE="#F08A45",
    MAT="#7A5238",
    THEMES={
        "teal":   ("#1C3A3C", "#132C2E", "#3DBDB2", "#1A8179"),
        "orange": ("#3D2A1B", "#2E1F13", "#F08A45", "#B65A22"),
        "red":    ("#3E2220", "#2F1816", "#EA6B60", "#B3433A"),
        "green":  ("#1C3623", "#14291A", "#52BE70", "#2A7F43"),
        "blue":   ("#1B2A3F", "#131F30", "#64A0E6", "#3462A6"),
    },
    SHADOW=("#000000", "0.5"), SHINE="0.07",
    SEL=dict(top="#138077", bottom="#0B5F58", border="#8FE0D6", mark="#FFFFFF", off="#5C9F98"),
    UNSEL=dict(top="#1E3032", bottom="#172729", border="#5A9A94", mark="#5DBFB5", off="#34494B"),
    CARD=("#172A2D", "#3A5C60"),
    TRACK=("#1E3238", "#2E454C", "#4F7075"),
)
BLACK = dict(DARK,
    UNSEL=dict(DARK["UNSEL"], top="#000000", bottom="#000000"),
    CARD=("#000000", "#3A5C60"),
    SHADOW=("#000000", "0"),
)
PALETTES = {"light": LIGHT, "dark": DARK, "black": BLACK}

def use_palette(name):
    """Draws from now on in one theme's colours, into its folder."""
    global OUT
    globals().update(PALETTES[name])
    OUT = ROOT if name == "light" else os.path.join(ROOT, name)
    os.makedirs(OUT, exist_ok=True)

use_palette("light")

# ------------------------------------------------------------ pictograms
# Drawn in a 48 x 48 box centred on (0, 0); fg is the glyph, bg the colour behind it.
def pic_dumbbell(fg, bg):
    return ('<rect x="-13" y="-3" width="26" height="6" rx="2" style="fill:%s"/>'
            '<rect x="-19" y="-12" width="7" height="24" rx="2.5" style="fill:%s"/>'
            '<rect x="12" y="-12" width="7" height="24" rx="2.5" style="fill:%s"/>'
            '<rect x="-24" y="-7" width="5" height="14" rx="2" style="fill:%s"/>'
            '<rect x="19" y="-7" width="5" height="14" rx="2" style="fill:%s"/>') % ((fg,) * 5)

def pic_play(fg, bg):
    return ('<path d="M -7 -14 L 14 0 L -7 14 Z" style="fill:%s;stroke:%s;stroke-width:5;'
            'stroke-linejoin:round"/>') % (fg, fg)

def star_path(r_out, r_in, cx=0, cy=0):
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / 5
        pts.append("%s %s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return "M " + " L ".join(pts) + " Z"

def pic_star(fg, bg):
    return '<path d="%s" style="fill:%s;stroke:%s;stroke-width:3;stroke-linejoin:round"/>' % (
        star_path(18, 7.5, 0, 1.5), fg, fg)

def pic_bars(fg, bg):
    return ('<rect x="-17" y="2" width="9" height="14" rx="2" style="fill:%s"/>'
            '<rect x="-4.5" y="-7" width="9" height="23" rx="2" style="fill:%s"/>'
            '<rect x="8" y="-16" width="9" height="32" rx="2" style="fill:%s"/>') % ((fg,) * 3)

def pic_gear(fg, bg):
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        r = 20 if (i % 4) in (1, 2) else 14.5
        pts.append("%s %s" % (f(r * math.cos(a)), f(r * math.sin(a))))
    return ('<path d="M %s Z" style="fill:%s;stroke:%s;stroke-width:2.5;stroke-linejoin:round"/>'
            '<circle cx="0" cy="0" r="6" style="fill:%s"/>') % (" L ".join(pts), fg, fg, bg)

def pic_grid(fg, bg):
    return "".join('<rect x="%d" y="%d" width="15" height="15" rx="4" style="fill:%s"/>' % (x, y, fg)
                   for x in (-17, 2) for y in (-17, 2))

def pic_share(fg, bg):
    return ('<path d="M -11 0 L 10 -12 M -11 0 L 10 12" style="fill:none;stroke:%s;stroke-width:4;'
            'stroke-linecap:round"/>'
            '<circle cx="-11" cy="0" r="7" style="fill:%s"/>'
            '<circle cx="11" cy="-12" r="7" style="fill:%s"/>'
            '<circle cx="11" cy="12" r="7" style="fill:%s"/>') % (fg, fg, fg, fg)

def pic_house(fg, bg):
    return ('<path d="M -18 -1 L 0 -17 L 18 -1" style="fill:none;stroke:%s;stroke-width:5;'
            'stroke-linecap:round;stroke-linejoin:round"/>'
            '<path d="M -12 -3 L 0 -13 L 12 -3 L 12 15 L -12 15 Z" style="fill:%s"/>'
            '<rect x="-4" y="4" width="8" height="11" rx="1.5" style="fill:%s"/>') % (fg, fg, bg)

def pic_info(fg, bg):
    return ('<circle cx="0" cy="-12" r="4" style="fill:%s"/>'
            '<path d="M -5 -3 L 1 -3 L 1 14 M -5 14 L 7 14" style="fill:none;stroke:%s;stroke-width:5;'
            'stroke-linecap:round;stroke-linejoin:round"/>') % (fg, fg)

def pic_check(fg, bg):
    return ('<path d="M -13 1 L -4 11 L 14 -10" style="fill:none;stroke:%s;stroke-width:6;'
            'stroke-linecap:round;stroke-linejoin:round"/>') % fg

def pic_arrow(fg, bg):
    return ('<path d="M -13 0 L 12 0 M 2 -11 L 13 0 L 2 11" style="fill:none;stroke:%s;stroke-width:6;'
            'stroke-linecap:round;stroke-linejoin:round"/>') % fg

def pic_reset(fg, bg):
    # an anticlockwise arrow round a circle with its gap at the top
    r = 13
    a0, a1 = math.radians(-45), math.radians(225)
    x0, y0 = r * math.cos(a0), r * math.sin(a0)
    x1, y1 = r * math.cos(a1), r * math.sin(a1)
    tx, ty = math.sin(a0), -math.cos(a0)        # travel direction at the start of the arc
    nx, ny = -ty, tx
    tip = (x0 + tx * 6, y0 + ty * 6)
    left = (x0 - tx * 4 + nx * 8, y0 - ty * 4 + ny * 8)
    right = (x0 - tx * 4 - nx * 8, y0 - ty * 4 - ny * 8)
    return ('<path d="M %s %s A %d %d 0 1 1 %s %s" style="fill:none;stroke:%s;stroke-width:5;'
            'stroke-linecap:round"/>'
            '<path d="M %s %s L %s %s L %s %s Z" style="fill:%s;stroke:%s;stroke-width:2;'
            'stroke-linejoin:round"/>') % (
        f(x0), f(y0), r, r, f(x1), f(y1), fg,
        f(tip[0]), f(tip[1]), f(left[0]), f(left[1]), f(right[0]), f(right[1]), fg, fg)

def face(fg, bg, mouth, extra=""):
    return ('<circle cx="-7" cy="-5" r="3.5" style="fill:%s"/><circle cx="7" cy="-5" r="3.5" style="fill:%s"/>'
            '<path d="%s" style="fill:none;stroke:%s;stroke-width:4;stroke-linecap:round;'
            'stroke-linejoin:round"/>%s') % (fg, fg, mouth, fg, extra)

def pic_too_hard(fg, bg):
    drop = '<path d="M 15 -18 Q 11 -11 15 -8 Q 19 -11 15 -18 Z" style="fill:%s"/>' % fg
    return face(fg, bg, "M -9 12 Q 0 3 9 12", drop)

def pic_just_right(fg, bg):
    return face(fg, bg, "M -10 4 Q 0 15 10 4")

def pic_too_easy(fg, bg):
    return ('<path d="M -11 -5 Q -7 -10 -3 -5 M 3 -5 Q 7 -10 11 -5" style="fill:none;stroke:%s;'
            'stroke-width:3.5;stroke-linecap:round"/>'
            '<path d="M -11 3 L 11 3 Q 10 15 0 15 Q -10 15 -11 3 Z" style="fill:%s;stroke:%s;'
            'stroke-width:2;stroke-linejoin:round"/>') % (fg, fg, fg)

def place(pic, cx, cy, radius, fg, bg):
    return '    <g transform="translate(%s %s) scale(%s)">%s</g>\n' % (f(cx), f(cy), f(radius / 24.0), pic(fg, bg))

# --------------------------------------------------------------- buttons
def button(name, w, h, theme, pic):
    """A pill with its pictogram in a badge at the left end; the app writes the label in the face
    right of the badge, whose right edge lies 11 units short of the button's height."""
    top, bottom, border, badge = THEMES[theme]
    ph = h - 6                  # face height, the rest is the shadow below
    rx = ph / 2
    defs = vgrad("face", top, bottom)
    body = ('    <rect x="2" y="5" width="%s" height="%s" rx="%s" style="fill:%s;fill-opacity:%s"/>\n'
            '    <rect x="2" y="1.5" width="%s" height="%s" rx="%s" style="fill:url(#face);stroke:%s;'
            'stroke-width:3"/>\n'
            '    <rect x="8" y="5" width="%s" height="%s" rx="%s" style="fill:#FFFFFF;fill-opacity:%s"/>\n'
            ) % (f(w - 4), f(ph), f(rx), SHADOW[0], SHADOW[1], f(w - 4), f(ph), f(rx), border,
                 f(w - 16), f(ph * 0.3), f(ph * 0.15), SHINE)
    cy = 1.5 + ph / 2
    r = ph / 2 - 7
    cx = 2 + ph / 2
    body += '    <circle cx="%s" cy="%s" r="%s" style="fill:%s"/>\n' % (f(cx), f(cy), f(r), badge)
    body += place(pic, cx, cy, r * 0.72, "#FFFFFF", badge)
    write(name, w, h, body, defs)

MENU_W, MENU_H = 380, 60
# The main menu's bottom row: three short buttons side by side, each inside its tap band; the
# right one, centred at x = 500, stays right of x = 440.
SMALL_W, SMALL_H = 160, 56
SHARE_W = 120
COMMON_W, COMMON_H = 400, 80

def all_buttons():
    button("img_training", MENU_W, MENU_H, "orange", pic_dumbbell)
    button("img_fullversion", MENU_W, MENU_H, "teal", pic_star)
    button("img_record", MENU_W, MENU_H, "teal", pic_bars)
    button("img_setting", SMALL_W, SMALL_H, "teal", pic_gear)
    button("img_moreapps", SMALL_W, SMALL_H, "teal", pic_grid)
    button("img_fb_icon", SHARE_W, SMALL_H, "teal", pic_share)
    button("img_start_today", COMMON_W, COMMON_H, "orange", pic_play)
    button("img_main_menu", COMMON_W, COMMON_H, "teal", pic_house)
    button("img_tutorial", COMMON_W, COMMON_H, "teal", pic_info)
    button("img_done", COMMON_W, COMMON_H, "orange", pic_check)
    button("img_continue", COMMON_W, COMMON_H, "orange", pic_arrow)
    button("img_too_hard", COMMON_W, COMMON_H, "red", pic_too_hard)
    button("img_just_right", COMMON_W, COMMON_H, "green", pic_just_right)
    button("img_too_easy", COMMON_W, COMMON_H, "blue", pic_too_easy)
    button("img_fb", COMMON_W, COMMON_H, "teal", pic_share)
    button("img_reset_everthing", COMMON_W, COMMON_H, "red", pic_reset)

# ------------------------------------------------------ selectable buttons

def difficulty(name, k):
    w, h = 150, 56
    for frame, st in ((0, SEL), (1, UNSEL)):
        defs = vgrad("face", st["top"], st["bottom"])
        body = ('    <rect x="2" y="2" width="%d" height="%d" rx="%d" style="fill:url(#face);stroke:%s;'
                'stroke-width:3"/>\n') % (w - 4, h - 4, (h - 4) // 2, st["border"])
        for i in range(3):
            x = w / 2 + (i - 1) * 10
            col = st["mark"] if i < k else st["off"]
            body += '    <circle cx="%s" cy="%d" r="2.6" style="fill:%s"/>\n' % (f(x), h - 8, col)
        write("%s_%d" % (name, frame), w, h, body, defs)

def arc_d(cx, cy, r, a0, a1):
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    large = 1 if (a1 - a0) > math.pi else 0
    return "M %s %s A %s %s 0 %d 1 %s %s" % (f(x0), f(y0), f(r), f(r), large, f(x1), f(y1))

def level(n):
    s = 54
    c = s / 2
    for frame, st in ((0, SEL), (1, UNSEL)):
        defs = vgrad("face", st["top"], st["bottom"])
        body = '    <circle cx="%s" cy="%s" r="%s" style="fill:url(#face);stroke:%s;stroke-width:3"/>\n' % (
            f(c), f(c), f(c - 2), st["border"])
        # eight ring segments, the first n lit: how far along the programme this level is
        for i in range(8):
            a0 = -math.pi / 2 + i * math.pi / 4 + 0.12
            a1 = -math.pi / 2 + (i + 1) * math.pi / 4 - 0.12
            col = st["mark"] if i < n else st["off"]
            body += ('    <path d="%s" style="fill:none;stroke:%s;stroke-width:3.5;stroke-linecap:round"/>\n'
                     % (arc_d(c, c, c - 7.5, a0, a1), col))
        write("img_%d_%d" % (n, frame), s, s, body, defs)

# ------------------------------------------------------------ progress bar
def progress_bar(k):
    w, h = 520, 60
    inner_w = w - 16
    defs = vgrad("track", TRACK[0], TRACK[1]) + vgrad("fill", "#13897E", "#0A5F58")
    body = ('    <rect x="2" y="3" width="%d" height="%d" rx="%d" style="fill:url(#track);stroke:%s;'
            'stroke-width:3"/>\n') % (w - 4, h - 6, (h - 6) // 2, TRACK[2])
    if k > 0:
        fw = inner_w * k / 3.0
        body += ('    <rect x="8" y="9" width="%s" height="42" rx="21" style="fill:url(#fill);stroke:#39C2B5;'
                 'stroke-width:2"/>\n') % f(fw)
        body += ('    <rect x="18" y="13" width="%s" height="8" rx="4" style="fill:#FFFFFF;fill-opacity:0.18"/>\n'
                 % f(max(fw - 20, 4)))
    # the three days of a level
    for i in (1, 2):
        x = 8 + inner_w * i / 3.0
        if k < i:
            body += ('    <line x1="%s" y1="16" x2="%s" y2="44" style="stroke:#FFFFFF;stroke-opacity:0.22;'
                     'stroke-width:3;stroke-linecap:round"/>\n') % (f(x), f(x))
    write("img_progress_bar_%d" % (k + 1), w, h, body, defs)

# ---------------------------------------------------------------- figures
# Figures are drawn in a 420 x 260 frame with the floor at y = 232, head to the right.
FLOOR = 232

def limb(pts, col, width, opacity=None):
    d = "M " + " L ".join("%s %s" % (f(x), f(y)) for x, y in pts)
    op = ";stroke-opacity:%s" % opacity if opacity is not None else ""
    return ('<path d="%s" style="fill:none;stroke:%s;stroke-width:%s;stroke-linecap:round;'
            'stroke-linejoin:round%s"/>') % (d, col, f(width), op)

def head(c, r=19, col=None, opacity=None, neck=None):
    col = col or INK
    op = ";fill-opacity:%s" % opacity if opacity is not None else ""
    pre = limb([neck, c], col, r * 0.6) if neck else ""
    return pre + '<circle cx="%s" cy="%s" r="%s" style="fill:%s%s"/>' % (f(c[0]), f(c[1]), f(r), col, op)

def torso(a, b, opacity=None):
    return limb([a, b], TEAL, 26, opacity)

def arrow_arc(cx, cy, r, a0, a1, both=False):
    """An orange arc of motion around (cx, cy), angles in degrees (screen, y down)."""
    p = lambda a: (cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
    x0, y0 = p(a0)
    x1, y1 = p(a1)
    sweep = 1 if a1 > a0 else 0
    out = ('<path d="M %s %s A %s %s 0 0 %d %s %s" style="fill:none;stroke:%s;stroke-width:6;'
           'stroke-linecap:round"/>') % (f(x0), f(y0), f(r), f(r), sweep, f(x1), f(y1), ORANGE)

    def headat(a, direction):
        x, y = p(a)
        t = math.radians(a) + direction * math.pi / 2     # tangent along travel
        tx, ty = math.cos(t), math.sin(t)
        nx, ny = -ty, tx
        tip = (x + tx * 9, y + ty * 9)
        l = (x - tx * 5 + nx * 9, y - ty * 5 + ny * 9)
        rr = (x - tx * 5 - nx * 9, y - ty * 5 - ny * 9)
        return ('<path d="M %s %s L %s %s L %s %s Z" style="fill:%s;stroke:%s;stroke-width:3;'
                'stroke-linejoin:round"/>') % (f(tip[0]), f(tip[1]), f(l[0]), f(l[1]), f(rr[0]), f(rr[1]),
                                               ORANGE, ORANGE)
    d = 1 if a1 > a0 else -1
    out += headat(a1, d)
    if both:
        out += headat(a0, -d)
    return out

def leg_line(hip, angle_deg, length=178, toe=18):
    a = math.radians(angle_deg)
    ux, uy = -math.cos(a), -math.sin(a)
    knee = (hip[0] + ux * length * 0.5, hip[1] + uy * length * 0.5)
    ankle = (hip[0] + ux * length, hip[1] + uy * length)
    tip = (ankle[0] + ux * toe - uy * 2, ankle[1] + uy * toe + ux * 2)
    return [hip, knee, ankle, tip]

def ex1(motion=True, lift=20):
    """Reclining on the elbows, one knee bent, the other leg lowered and raised."""
    hip = (218, 214)
    sh = (308, 150)
    parts = []
    parts.append(limb([sh, (326, 220), (280, 225)], INK_FAR, 14))              # far arm
    parts.append(limb([hip, (160, 138), (114, 220), (90, 224)], INK_FAR, 15))  # bent leg
    if motion:
        parts.append(limb(leg_line(hip, 3), INK, 15, 0.25))                     # lowered
        parts.append(arrow_arc(hip[0], hip[1], 205, 185, 198, both=True))
    parts.append(torso(hip, sh))
    parts.append(limb(leg_line(hip, lift), INK, 15))                            # straight leg
    parts.append(limb([sh, (312, 221), (262, 225)], INK, 14))                  # near arm
    parts.append(head((334, 122), neck=sh))
    return parts

def ex2(motion=True, up=True):
    """Crunch: knees bent, feet flat, arms straight reaching forward."""
    hip = (190, 216)
    parts = []
    parts.append(limb([hip, (140, 140), (96, 220), (72, 224)], INK_FAR, 15))
    if up:
        sh = (284, 158)
        hd = (310, 128)
        hands = (176, 132)
    else:
        sh = (292, 212)
        hd = (330, 204)
        hands = (190, 160)
    if motion:
        parts.append(arrow_arc(hip[0], hip[1], 182, -6, -28))
    parts.append(limb([sh, (hands[0] + 6, hands[1] - 6)], INK_FAR, 13))
    parts.append(torso(hip, sh))
    parts.append(limb([hip, (128, 136), (82, 220), (58, 224)], INK, 15))
    parts.append(limb([sh, hands], INK, 13))
    parts.append('<circle cx="%s" cy="%s" r="8" style="fill:%s"/>' % (f(hands[0]), f(hands[1]), INK))
    parts.append(head(hd, neck=sh))
    return parts

def ex3(motion=True, tuck=True):
    """Mountain climber from a straight push-up position."""
    sh = (316, 120)
    ankle = (66, 210)
    ux, uy = ankle[0] - sh[0], ankle[1] - sh[1]
    n = math.hypot(ux, uy)
    ux, uy = ux / n, uy / n
    hip = (sh[0] + ux * 126, sh[1] + uy * 126)
    knee = (hip[0] + ux * 64, hip[1] + uy * 64)
    parts = []
    parts.append(limb([sh, (330, 224)], INK_FAR, 14))                           # far arm
    parts.append(limb([hip, knee, ankle, (52, 226)], INK_FAR, 15))             # straight leg
    if motion:
        parts.append(arrow_arc(230, 150, 88, 215, 290))
    parts.append(torso(hip, sh))
    if tuck:
        parts.append(limb([hip, (282, 186), (216, 206), (202, 216)], INK, 15))
    else:
        parts.append(limb([hip, (knee[0] + 8, knee[1] + 2), (ankle[0] + 10, ankle[1] + 2), (60, 228)], INK, 15))
    parts.append(limb([sh, (318, 224)], INK, 14))                               # near arm
    parts.append(head((sh[0] - ux * 36, sh[1] - uy * 36 - 8), neck=sh))
    return parts

EXERCISES = {1: ex1, 2: ex2, 3: ex3}

# The set screen draws the large picture centred at (320, 580), so its frame starts at y = 450; the
# repetition count above it (120 units high, drawn from y = 400) has its ink down to about y = 513.
# The figure starts BIG_TOP into the frame, clear of the count's ink.
BIG_TOP = 78

def all_pictures():
    for k, fn in EXERCISES.items():
        parts = fn()
        # large: the pose fitted to the frame, standing on a full-width floor
        x0, y0, x1, _ = extent(parts)
        w, h = 420, 260
        floor_y = h - 22
        scale = min((w - 24) / (x1 - x0), (floor_y - BIG_TOP) / (FLOOR - y0))
        dx = w / 2 - (x0 + x1) / 2 * scale
        dy = floor_y - FLOOR * scale
        floor = '    <rect x="8" y="%s" width="%d" height="12" rx="6" style="fill:%s"/>\n' % (f(floor_y), w - 16, MAT)
        g = "".join("      %s\n" % p for p in parts)
        write("img_%d_200" % k, w, h, floor + '    <g transform="translate(%s %s) scale(%s)">\n%s    </g>\n' % (
            f(dx), f(dy), f(scale), g))
        small_picture(k, parts)

# The workout overview writes each set count ("4x" to "100x", 34 units high, its ink from about 7 to
# 31 below y = 600) centred at COUNT_X, and draws the small picture centred at (PICTURE_X, 620). The
# widest count, "100x", reaches WIDEST_COUNT_RIGHT right of its centre and WIDEST_COUNT_LEFT left of
# it. Each picture is a tile standing CLEAR right of the widest count, in the gap before the next
# count, beside the count's line and below the "Workout For Today" heading.
COUNT_X = {1: 120, 2: 265, 3: 445}
PICTURE_X = {1: 185, 2: 345, 3: 515}
PICTURE_Y = 620
COUNT_INK_MIDDLE = 619
WIDEST_COUNT_LEFT, WIDEST_COUNT_RIGHT = 40, 41
CLEAR = 8
TILE_W = COUNT_X[2] - WIDEST_COUNT_LEFT - CLEAR - (COUNT_X[1] + WIDEST_COUNT_RIGHT + CLEAR)
TILE_H = 38
PICTURE_W, PICTURE_H = 100, 90
TILE_INSET = 4

def small_picture(k, parts):
    x0, y0, x1, _ = extent(parts)
    left = COUNT_X[k] + WIDEST_COUNT_RIGHT + CLEAR - (PICTURE_X[k] - PICTURE_W / 2)
    top = COUNT_INK_MIDDLE - TILE_H / 2 - (PICTURE_Y - PICTURE_H / 2)
    inner = TILE_W - 2 * TILE_INSET
    floor_y = top + TILE_H - TILE_INSET - 3
    scale = min(inner / (x1 - x0), (floor_y - top - TILE_INSET) / (FLOOR - y0))
    dx = left + TILE_W / 2 - (x0 + x1) / 2 * scale
    dy = floor_y - FLOOR * scale
    tile = ('    <rect x="%s" y="%s" width="%d" height="%d" rx="8" style="fill:%s;stroke:%s;'
            'stroke-width:2"/>\n') % (f(left + 1), f(top + 1), TILE_W - 2, TILE_H - 2, CARD[0], CARD[1])
    floor = '    <rect x="%s" y="%s" width="%d" height="3" rx="1.5" style="fill:%s"/>\n' % (
        f(left + TILE_INSET), f(floor_y), inner, MAT)
    g = "".join("      %s\n" % p for p in parts)
    write("img_%d_100" % k, PICTURE_W, PICTURE_H, tile + floor + '    <g transform="translate(%s %s) scale(%s)">\n%s    </g>\n' % (
        f(dx), f(dy), f(scale), g))

def arc_points(x0, y0, r, sweep, x1, y1, steps=24):
    """Points along a circular arc of radius r from (x0, y0) to (x1, y1), the short way round."""
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    half = math.hypot(x1 - x0, y1 - y0) / 2
    if half == 0 or half > r:
        return [x1, y1]
    h = math.sqrt(r * r - half * half)
    nx, ny = -(y1 - y0) / (2 * half), (x1 - x0) / (2 * half)
    side = 1 if sweep else -1
    cx, cy = mx + side * h * nx, my + side * h * ny
    a0 = math.atan2(y0 - cy, x0 - cx)
    a1 = math.atan2(y1 - cy, x1 - cx)
    turn = (a1 - a0 + math.pi) % (2 * math.pi) - math.pi
    out = []
    for i in range(1, steps + 1):
        a = a0 + turn * i / steps
        out += [cx + r * math.cos(a), cy + r * math.sin(a)]
    return out

def path_points(d):
    """The coordinates a path passes through (arcs sampled along their curve), flattened x, y, x, y."""
    tokens = re.findall(r"[MLAZ]|-?[0-9.]+", d)
    out, i, cmd = [], 0, None
    while i < len(tokens):
        t = tokens[i]
        if t in "MLAZ":
            cmd = t
            i += 1
            continue
        if cmd == "A":
            r, sweep = float(tokens[i]), int(float(tokens[i + 4]))
            out += arc_points(out[-2], out[-1], r, sweep, float(tokens[i + 5]), float(tokens[i + 6]))
            i += 7
        else:
            out += [float(tokens[i]), float(tokens[i + 1])]
            i += 2
    return out

def extent(parts):
    """Bounding box of a pose: every point its paths pass through, with room for the strokes."""
    xs, ys = [], []
    for p in parts:
        for d in re.findall(r'd="([^"]+)"', p):
            nums = path_points(d)
            xs += nums[0::2]
            ys += nums[1::2]
        for cx, cy, r in re.findall(r'<circle cx="([-0-9.]+)" cy="([-0-9.]+)" r="([-0-9.]+)"', p):
            xs += [float(cx) - float(r), float(cx) + float(r)]
            ys += [float(cy) - float(r), float(cy) + float(r)]
    return min(xs) - 10, min(ys) - 10, max(xs) + 10, max(ys) + 10

def starting(k, parts, w, h):
    """A pale card with the start pose on a floor line."""
    x0, y0, x1, _ = extent(parts)
    floor_y = h - 22                     # top of the floor strip in the card
    scale = min((w - 60) / (x1 - x0), (floor_y - 24) / (FLOOR - y0))
    dx = w / 2 - (x0 + x1) / 2 * scale
    dy = floor_y - FLOOR * scale
    card = ('    <rect x="2" y="2" width="%d" height="%d" rx="22" style="fill:%s;stroke:%s;'
            'stroke-width:3"/>\n') % (w - 4, h - 4, CARD[0], CARD[1])
    floor = ('    <rect x="14" y="%s" width="%d" height="12" rx="6" style="fill:%s"/>\n'
             % (f(floor_y), w - 28, MAT))
    g = "".join("      %s\n" % p for p in parts)
    body = card + floor + '    <g transform="translate(%s %s) scale(%s)">\n%s    </g>\n' % (
        f(dx), f(dy), f(scale), g)
    write("img_%d_startingposition" % k, w, h, body)

def all_starting():
    starting(1, ex1(motion=False, lift=12), 480, 260)
    starting(2, ex2(motion=False, up=False), 480, 260)
    starting(3, ex3(motion=False, tuck=False), 480, 220)

# ------------------------------------------------------------------- icon
def icon(frame):
    s = 200
    angles = [8, 24, 42, 58, 68, 58, 42, 24]
    th = math.radians(angles[frame])
    defs = ('    <radialGradient id="disc" cx="40%" cy="35%" r="70%">\n'
            '      <stop offset="0%" stop-color="#3FD2C4"/>\n'
            '      <stop offset="100%" stop-color="#0F7F77"/>\n'
            '    </radialGradient>\n')
    body = ('    <circle cx="100" cy="100" r="95" style="fill:url(#disc)"/>\n'
            '    <circle cx="100" cy="100" r="91" style="fill:none;stroke:%s;stroke-width:7"/>\n'
            '    <circle cx="100" cy="100" r="82" style="fill:none;stroke:#FFFFFF;stroke-opacity:0.25;'
            'stroke-width:2"/>\n') % ORANGE
    hip = (98, 134)
    knee = (68, 98)
    ankle = (44, 134)
    sh = (hip[0] + 48 * math.cos(th), hip[1] - 48 * math.sin(th))
    hd = (sh[0] + 17 * math.cos(th + 0.35), sh[1] - 17 * math.sin(th + 0.35))
    vx, vy = knee[0] - sh[0], knee[1] - sh[1]
    n = math.hypot(vx, vy)
    hand = (sh[0] + vx / n * 42, sh[1] + vy / n * 42)
    white = "#FFFFFF"
    body += '    <g transform="translate(-10 -24) scale(1.1)">\n'
    body += ('      <rect x="34" y="141" width="132" height="7" rx="3.5" style="fill:%s"/>\n' % MAT)
    body += "      %s\n" % limb([hip, knee, ankle, (32, 137)], white, 10)
    body += "      %s\n" % limb([hip, sh], white, 15)
    body += "      %s\n" % limb([sh, hand], "#FFE3CC", 8)
    body += "      %s\n" % head(hd, 11, white)
    body += "    </g>\n"
    write("img_icon_%d" % frame, s, s, body, defs)

def draw_all():
    all_buttons()
    difficulty("img_easy", 1)
    difficulty("img_normal", 2)
    difficulty("img_hard", 3)
    for n in range(1, 9):
        level(n)
    for k in range(3):
        progress_bar(k)
    all_pictures()
    all_starting()
    for fr in range(8):
        icon(fr)

for name in PALETTES:
    use_palette(name)
    draw_all()
for name in sorted(SIZES):
    print("%-28s %d x %d" % (name, SIZES[name][0], SIZES[name][1]))
