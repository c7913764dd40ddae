#!/usr/bin/env python3
"""Checks that the app's one reverse-DNS id is used everywhere it names the app (the desktop
entry's file name, icon and window class, the AppStream metadata's id and launchable, the
icon's file name and the web page's manifest), and that its version is the same in the
build, the binary's --version, the manual page and the metadata's newest release.

Usage: check_identity.py SOURCE_ROOT ID VERSION BINARY   (exit status 0 when all agree)
"""
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET


def main(root, app_id, version, binary):
    faults = []
    linux = os.path.join(root, "platform", "linux")
    entry_path = os.path.join(linux, app_id + ".desktop")
    try:
        entry = dict(re.findall(r"^([A-Za-z]+)=(.*)$", open(entry_path).read(), re.M))
        for key in ("Icon", "StartupWMClass"):
            if entry.get(key) != app_id:
                faults.append("%s: %s is %r" % (entry_path, key, entry.get(key)))
    except OSError as e:
        faults.append(str(e))

    meta_path = os.path.join(linux, app_id + ".metainfo.xml")
    try:
        meta = ET.parse(meta_path).getroot()
        if meta.findtext("id") != app_id:
            faults.append("%s: the id is %r" % (meta_path, meta.findtext("id")))
        if meta.findtext("launchable") != app_id + ".desktop":
            faults.append("%s: the launchable is %r" % (meta_path, meta.findtext("launchable")))
        newest = meta.find("releases/release")
        if newest is None or newest.get("version") != version:
            faults.append("%s: the newest release is not %s" % (meta_path, version))
    except (OSError, ET.ParseError) as e:
        faults.append(str(e))

    icon = os.path.join(root, "assets", "icons", app_id + ".svg")
    if not os.path.isfile(icon):
        faults.append("%s is missing" % icon)

    manifest_path = os.path.join(root, "platform", "web", "shell", "manifest.webmanifest")
    try:
        manifest = json.load(open(manifest_path))
        if manifest.get("id") != app_id:
            faults.append("%s: the id is %r" % (manifest_path, manifest.get("id")))
    except (OSError, ValueError) as e:
        faults.append(str(e))

    said = subprocess.run([binary, "--version"], capture_output=True, text=True).stdout.split()
    if said[-1:] != [version]:
        faults.append("%s --version says %r, not %s" % (binary, " ".join(said), version))
    man_path = os.path.join(linux, "pelmora.1")
    title = open(man_path).readline()
    if '"Pelmora %s"' % version not in title:
        faults.append("%s: the title line %r is not of version %s" % (man_path, title.strip(), version))

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if len(sys.argv) != 5:
    print(__doc__, file=sys.stderr)
    sys.exit(2)
sys.exit(main(*sys.argv[1:]))
