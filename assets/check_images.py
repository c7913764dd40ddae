#!/usr/bin/env python3
"""Checks that every image of the catalogue has its SVG file(s) under assets/images/ and that
each one is well-formed and uses only what the app's SVG loader draws.

Usage: check_images.py [repository root]   (exit status 0 when all is well)
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

SVG_NS = "{http://www.w3.org/2000/svg}"
# The loader draws these; anything else is either ignored (text, use, CSS) or pointless here.
ALLOWED = {"svg", "defs", "g", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
           "linearGradient", "radialGradient", "stop"}
GRADIENT_COORDS = ("x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy")


def catalogue(root):
    """(name, frames) pairs read from the image catalogue source."""
    text = open(os.path.join(root, "frame", "images.cpp"), encoding="utf-8").read()
    constants = {m.group(1): int(m.group(2))
                 for m in re.finditer(r"constexpr\s+int\s+(\w+)\s*=\s*(\d+)\s*;", text)}
    entries = []
    for m in re.finditer(r'\{\s*image::(\w+)\s*,\s*"(\w+)"\s*,\s*(\w+)\s*[,}]', text):
        frames = m.group(3)
        entries.append((m.group(2), int(frames) if frames.isdigit() else constants[frames]))
    return entries


def expected_files(entries):
    files = []
    for name, frames in entries:
        if frames == 1:
            files.append(name + ".svg")
        else:
            files.extend("%s_%d.svg" % (name, k) for k in range(frames))
    return files


def number(value):
    return float(re.sub(r"px$", "", value.strip()))


def check_svg(path):
    problems = []
    try:
        tree = ET.parse(path)
    except ET.ParseError as e:
        return ["not well-formed XML: %s" % e]
    svg = tree.getroot()
    if svg.tag != SVG_NS + "svg":
        return ["root element is not an SVG element"]
    try:
        w, h = number(svg.get("width", "")), number(svg.get("height", ""))
        vb = [float(v) for v in svg.get("viewBox", "").replace(",", " ").split()]
    except ValueError:
        return ["width, height and viewBox must all be given as numbers"]
    if len(vb) != 4 or vb[0] != 0 or vb[1] != 0 or vb[2] != w or vb[3] != h:
        problems.append("viewBox %s does not match width %g and height %g" % (vb, w, h))
    if w <= 0 or h <= 0 or w > 640:
        problems.append("size %g x %g does not fit the 640-wide screen" % (w, h))
    ids = set()
    refs = set()
    drawn = 0
    for el in svg.iter():
        tag = el.tag.replace(SVG_NS, "")
        if tag not in ALLOWED:
            problems.append("element <%s> is not drawn by the loader" % tag)
        if "class" in el.attrib:
            problems.append("<%s> uses a CSS class, which the loader ignores" % tag)
        if el.get("id"):
            ids.add(el.get("id"))
        for value in el.attrib.values():
            refs.update(re.findall(r"url\(#([^)]+)\)", value))
        if tag in ("linearGradient", "radialGradient") and \
                el.get("gradientUnits", "objectBoundingBox") == "objectBoundingBox":
            for coord in GRADIENT_COORDS:
                v = el.get(coord)
                if v is not None and not v.strip().endswith("%"):
                    problems.append("gradient %s=%s must be a percentage" % (coord, v))
        if tag in ("path", "rect", "circle", "ellipse", "line", "polyline", "polygon"):
            drawn += 1
    for ref in sorted(refs - ids):
        problems.append("reference to missing #%s" % ref)
    if drawn == 0:
        problems.append("draws nothing")
    return problems


def art_folders(root):
    """Each theme's art folder below assets/, as frame/theme.cpp names them."""
    text = open(os.path.join(root, "frame", "theme.cpp"), encoding="utf-8").read()
    found = re.search(r"folders = \{([^}]*)\}", text)
    return re.findall(r'"([\w/]+)"', found.group(1)) if found else []


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    entries = catalogue(root)
    if not entries:
        print("no catalogue entries found in frame/images.cpp")
        return 1
    folders = art_folders(root)
    if not folders:
        print("no themes' art folders found in frame/theme.cpp")
        return 1
    wanted = expected_files(entries)
    failures = 0
    for folder in folders:
        images = os.path.join(root, "assets", folder)
        present = set(f for f in os.listdir(images) if f.endswith(".svg")) if os.path.isdir(images) else set()
        for f in wanted:
            if f not in present:
                print("missing: assets/%s/%s" % (folder, f))
                failures += 1
                continue
            for problem in check_svg(os.path.join(images, f)):
                print("assets/%s/%s: %s" % (folder, f, problem))
                failures += 1
        for f in sorted(present - set(wanted)):
            print("not in the catalogue: assets/%s/%s" % (folder, f))
            failures += 1
    print("%d images, %d files checked in %d themes, %d problem(s)" % (
        len(entries), len(wanted) * len(folders), len(folders), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
