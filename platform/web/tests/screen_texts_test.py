#!/usr/bin/env python3
"""Plays the headless screen scripts and checks that every text the app draws
or sends out (draw lists, the reminder, messages, the question) is made of
characters the web page's fonts are cut to: those subset_fonts.py collects
from the sources, and the Latin-1 margin. It catches a text that reaches the
screen by a road the collector does not read.

  screen_texts_test.py APP SOURCES_LIST SCRIPT_DIR...

Each NAME.script of a SCRIPT_DIR runs in a fresh data folder (seeded from
NAME.ini when there is one), with a dump after every step and no pictures.
"""

import json
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / 'tools'))
import subset_fonts  # noqa: E402


def strings_in(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for item in value:
            yield from strings_in(item)
    elif isinstance(value, dict):
        for item in value.values():
            yield from strings_in(item)


def play(app, script):
    """Every string of every event of the script's run, with its frame."""
    steps = []
    for line in script.read_text().split('\n'):
        if line.strip().startswith('screenshot'):
            continue
        steps.append(line)
        if line.strip().startswith(('frames', 'press', 'answer', 'cancel')):
            steps.append('dump')
    with tempfile.TemporaryDirectory() as data:
        seed = script.with_suffix('.ini')
        if seed.exists():
            (Path(data) / 'savedata.ini').write_bytes(seed.read_bytes())
        run = subprocess.run([app, '--headless', '--data-dir', data, '--script', '-',
                              '--now', '2026-03-05T21:30:00', '--seed', '1'],
                             input='\n'.join(steps) + '\n', capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise SystemExit(f'{script.name}: exit status {run.returncode}: {run.stderr}')
    found = []
    dumps = 0
    for line in run.stdout.splitlines():
        event = json.loads(line)
        dumps += event.get('event') == 'dump'
        found.extend((event.get('frame'), text) for text in strings_in(event))
    return found, dumps


def main():
    app, sources_list, *script_dirs = sys.argv[1:]
    sources = [s for s in Path(sources_list).read_text().split('\n') if s]
    allowed = set(subset_fonts.MARGIN) | set(subset_fonts.collect(sources))
    lacking = []
    texts = set()
    dumps = 0
    scripts = sorted(s for d in script_dirs for s in Path(d).glob('*.script'))
    for script in scripts:
        found, script_dumps = play(app, script)
        dumps += script_dumps
        for frame, text in found:
            texts.add(text)
            bad = sorted({c for c in text if subset_fonts.drawn(c) and c not in allowed})
            if bad:
                lacking.append(f'{script.name}, frame {frame}: {text!r} has '
                               + ', '.join(subset_fonts.describe(c) for c in bad))
    # A run that saw no screens would prove nothing.
    if not scripts or dumps < 10 or 'Pelmora' not in texts:
        print(f'screen_texts_test: only {dumps} dumps from {len(scripts)} scripts; nothing was checked')
        return 1
    if lacking:
        print('screen_texts_test: texts with characters the web fonts are not cut to:')
        for line in lacking:
            print('  ' + line)
        return 1
    print(f'screen_texts_test: {len(texts)} distinct texts over {dumps} dumps of {len(scripts)} scripts, '
          'every character in the cut fonts')
    return 0


if __name__ == '__main__':
    sys.exit(main())
