#!/usr/bin/env python3
"""Draws the history view headless over save files of 0, 1, 35 and 3,650 training days and
one with entries a hand edit spoiled, and checks each picture where the view draws its
content: the bars of the chart (one per day up to 60, then summed weeks across the whole
width), the personal best in the accent colour, the empty chart's line, and the figures
and the line of unreadable entries in their places.

Usage: check_history_shots.py PELMORA_BINARY SHOTS_DIR
"""

import datetime
import pathlib
import subprocess
import sys

NOW = "2026-03-05T21:30:00"
TEAL, ORANGE = (0x17, 0x96, 0x8E), (0xE8, 0x77, 0x2E)
CHART = (104, 604, 176, 430)  # left, right, top, baseline
FIGURE_ROWS = (490, 524, 558, 592, 626, 660)
VALUE_X = (372, 620)
UNREADABLE_Y = 696

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def save_file(days, spoiled=0):
    """`days` training days, one every other day up to the clock's day, the last
    `spoiled` of them hand-edited into dates that are none."""
    last = datetime.date(2026, 3, 5)
    dates, reps = ["[Date]"], ["[Dailytotal]"]
    for i in range(days):
        day = last - datetime.timedelta(days=2 * (days - 1 - i))
        dates.append(f"{i}={day.day}/{day.month}/{day.year}" if i < days - spoiled else f"{i}=31/2/{day.year}")
        reps.append(f"{i}={20 + (7 * i) % 31}")
    return "\n".join(["[save1]", "Firsttime=0", "Progress=232", f"Day={days}", ""] + dates + [""] + reps) + "\n"


class Picture:
    def __init__(self, path):
        raw = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True,
                             check=True).stdout
        size = subprocess.run(["identify", "-format", "%w %h", str(path)], capture_output=True,
                              text=True, check=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.raw = raw

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.raw[i:i + 3])

    def count(self, x0, x1, y0, y1, test):
        return sum(test(self.at(x, y)) for y in range(y0, y1) for x in range(x0, x1))

    def runs(self, y, colours):
        """The runs of pixels of these colours along row y: [(first x, last x)]."""
        out, start = [], None
        for x in range(self.width + 1):
            inside = x < self.width and self.at(x, y) in colours
            if inside and start is None:
                start = x
            if not inside and start is not None:
                out.append((start, x - 1))
                start = None
        return out


def black(p):
    return max(p) < 60


def draw(binary, shots, name, text):
    data = shots / "data" / name
    data.mkdir(parents=True, exist_ok=True)
    if text is not None:
        (data / "savedata.ini").write_text(text)
    picture = shots / f"{name}.png"
    script = f"frames 2\nappbar History\nframes 2\nscreenshot {picture}\n"
    run = subprocess.run([str(binary), "--headless", "--data-dir", str(data), "--script", "-",
                          "--now", NOW, "--seed", "1"], input=script, capture_output=True, text=True,
                         timeout=120)
    if run.returncode != 0 or run.stderr:
        raise SystemExit(f"{name}: exit status {run.returncode}: {run.stderr}")
    return Picture(picture)


def figures_drawn(p, name):
    # A figure that is none is a dash, a few pixels of ink.
    for y in FIGURE_ROWS:
        check(p.count(*VALUE_X, y, y + 26, black) >= 8, f"{name}: a figure is drawn in the row at y = {y}")


def main(binary, shots):
    shots.mkdir(parents=True, exist_ok=True)
    left, right, top, base = CHART
    bar_row = base - 3  # every bar of a day with repetitions reaches down to here

    p = draw(binary, shots, "history_0_days", None)
    check((p.width, p.height) == (640, 1136), "0 days: the picture is 640 x 1136")
    check(p.count(left, right, top, base, lambda c: c in (TEAL, ORANGE)) == 0, "0 days: the chart holds no bar")
    check(p.count(200, 500, 280, 330, black) > 100, "0 days: the empty chart says so")
    check(p.count(40, 600, UNREADABLE_Y, UNREADABLE_Y + 26, black) == 0, "0 days: no line of unreadable entries")
    figures_drawn(p, "0 days")

    p = draw(binary, shots, "history_1_day", save_file(1))
    runs = p.runs(bar_row, {TEAL, ORANGE})
    check(len(runs) == 1 and p.at((runs[0][0] + runs[0][1]) // 2, bar_row) == ORANGE,
          f"1 day: one bar, the best day's, in the accent colour ({runs})")
    figures_drawn(p, "1 day")

    p = draw(binary, shots, "history_35_days", save_file(35))
    runs = p.runs(bar_row, {TEAL, ORANGE})
    widths = {b - a + 1 for a, b in runs}
    check(len(runs) == 35, f"35 days: 35 bars along the baseline ({len(runs)})")
    check(max(widths) - min(widths) <= 1, f"35 days: the bars are of one width ({sorted(widths)})")
    check(sum(p.at((a + b) // 2, bar_row) == ORANGE for a, b in runs) == 1, "35 days: one bar marks the best day")
    check(runs[0][0] >= left and runs[-1][1] <= right, "35 days: the bars stay inside the chart")
    figures_drawn(p, "35 days")

    p = draw(binary, shots, "history_3650_days", save_file(3650))
    runs = p.runs(bar_row, {TEAL, ORANGE})
    check(40 <= len(runs) <= 60, f"3,650 days: weeks summed into at most 60 bars ({len(runs)})")
    check(runs[0][0] - left < 10 and right - runs[-1][1] < 10,
          f"3,650 days: the bars span the chart's width ({runs[0][0]} ... {runs[-1][1]})")
    tallest = min(y for y in range(top, base) if any(p.at(x, y) in (TEAL, ORANGE) for x in range(left, right)))
    check(tallest - top < 140, f"3,650 days: the tallest bar reaches the upper half of the chart (y = {tallest})")
    figures_drawn(p, "3,650 days")

    p = draw(binary, shots, "history_spoiled", save_file(35, spoiled=2))
    check(len(p.runs(bar_row, {TEAL, ORANGE})) == 33, "2 spoiled entries of 35: 33 bars")
    check(p.count(40, 600, UNREADABLE_Y, UNREADABLE_Y + 26, black) > 100, "the unreadable entries are told in one line")

    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()))
