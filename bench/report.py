#!/usr/bin/python3
"""Turns the benchmark results into a markdown table of the figures against
their goals and a plot of record-page frame cost against history length.

    report.py BENCH_JSON [--start START_JSON] [--table OUT.md] [--plot OUT.png]
"""

import argparse
import json
import subprocess
import sys

HISTORY = [0, 35, 3650, 100000]
# "Well under a quarter of a second", taken as at most half of it.
WELL_UNDER_MS = 125
UNIT_TO_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def load_medians(path):
    with open(path) as f:
        data = json.load(f)
    medians, errors = {}, {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            errors[b["run_name"]] = b.get("error_message", "error")
            continue
        # Without repetitions there is no median; the one run stands for it.
        if b.get("aggregate_name", "median") != "median":
            continue
        b["us"] = b["real_time"] * UNIT_TO_US[b["time_unit"]]
        medians[b["run_name"]] = b
    return data["context"], medians, errors


def machine():
    model, cores = "unknown", "?"
    try:
        out = subprocess.run(["lscpu"], capture_output=True, text=True, check=True).stdout
        for line in out.splitlines():
            key, _, value = line.partition(":")
            if key.strip() == "Model name":
                model = value.strip()
            if key.strip() == "CPU(s)":
                cores = value.strip()
    except (OSError, subprocess.CalledProcessError):
        pass
    return model, cores


def fmt_us(us):
    if us is None:
        return "–"
    if us >= 1000:
        return f"{us / 1000:.2f} ms"
    if us >= 1:
        return f"{us:.2f} µs"
    return f"{us * 1000:.0f} ns"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, measured, goal, holds):
        verdict = "–" if holds is None else ("holds" if holds else "**misses**")
        self.rows.append((figure, measured, goal, verdict))

    def markdown(self):
        lines = ["| figure | measured | goal | |", "|---|---|---|---|"]
        lines += [f"| {a} | {b} | {c} | {d} |" for a, b, c, d in self.rows]
        return "\n".join(lines)


def us_of(medians, name):
    b = medians.get(name)
    return None if b is None else b["us"]


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def frame_name(page, store, days):
    return f"BM_RecordFrame/page:{page}/{store}/days:{days}"


def report(medians, errors, start, instructions, table):
    for page in (1, 2):
        reads = 10 if page == 1 else 20
        costs = [us_of(medians, frame_name(page, "cached", d)) for d in HISTORY]
        table.add(f"record page {page} frame ({reads} reads), cached store, 0 / 35 / 3,650 / 100,000 days",
                  " / ".join(fmt_us(c) for c in costs), "–", None)
        r = ratio(costs[3], costs[1])
        table.add(f"page {page}: frame(100,000 days) / frame(35 days)",
                  "–" if r is None else f"{r:.2f}", "≤ 1.5", None if r is None else r <= 1.5)
        slow = us_of(medians, frame_name(page, "reparsing", 3650))
        r = ratio(slow, costs[2])
        table.add(f"page {page} at 3,650 days: parsing every unit ({fmt_us(slow)}) / cached",
                  "–" if r is None else f"{r:.0f}×", "≥ 100×", None if r is None else r >= 100)
    for days in (35, 3650, 100000):
        unit = us_of(medians, f"BM_DonePressUnit/days:{days}/real_time")
        floor = us_of(medians, f"BM_DurableWriteFloor/days:{days}/real_time")
        r = ratio(unit, floor)
        table.add(f"Done press at {days:,} days: unit {fmt_us(unit)} / durable write {fmt_us(floor)}",
                  "–" if r is None else f"{r:.2f}", "≤ 1.3", None if r is None else r <= 1.3)
    view = [us_of(medians, f"BM_HistoryFrame/days:{d}") for d in HISTORY]
    floor = [us_of(medians, f"BM_HistoryFrameFloor/days:{d}") for d in HISTORY]
    table.add("history view frame, 0 / 35 / 3,650 / 100,000 days",
              " / ".join(fmt_us(c) for c in view), "–", None)
    table.add("its floor: one unit and the same draw ops appended, 0 / 35 / 3,650 / 100,000 days",
              " / ".join(fmt_us(c) for c in floor), "–", None)
    for days, cost, least in ((35, view[1], floor[1]), (3650, view[2], floor[2])):
        r = ratio(cost, least)
        table.add(f"history view at {days:,} days: frame {fmt_us(cost)} / floor {fmt_us(least)}",
                  "–" if r is None else f"{r:.2f}", "–", None)
    r = ratio(view[2], view[1])
    table.add("history view: frame(3,650 days) / frame(35 days)",
              "–" if r is None else f"{r:.2f}", "≤ 1.5", None if r is None else r <= 1.5)
    summary = [us_of(medians, f"BM_HistorySummary/days:{d}") for d in HISTORY]
    table.add("history summary and layout, worked out when the view opens, 0 / 35 / 3,650 / 100,000 days",
              " / ".join(fmt_us(c) for c in summary), "–", None)
    empty = us_of(medians, "BM_DrawFrame/empty")
    warm_run = medians.get("BM_DrawFrame/record_page_2/warm/frames:1")
    long_run = medians.get("BM_DrawFrame/record_page_2/run_of/frames:1000")
    if warm_run and long_run:
        warm, per_frame = warm_run["us"], long_run["us"] / 1000
        table.add(f"desktop drawing, record page 2 ({warm_run['draw_ops']:.0f} draw ops): "
                  f"warm frame / empty frame ({fmt_us(empty)})",
                  f"{fmt_us(warm)} ({ratio(warm, empty):.2f}×)", "–", None)
        rendered = max(warm_run["lines_rendered_per_frame"], long_run["lines_rendered_per_frame"])
        r = ratio(per_frame, warm)
        table.add(f"1,000 frames of the same page: per frame {fmt_us(per_frame)} / warm frame; "
                  f"lines rendered again per frame: {rendered:g}",
                  f"{r:.2f}", "≈ 1, no line rendered again",
                  r <= 1.1 and rendered == 0)
    else:
        table.add("desktop drawing, record page 2", "not measured", "–", None)
    long_dates = [medians.get(f"BM_DrawFrame/record_page_1/long_date/date_bytes:{n}/real_time")
                  for n in (8, 100 << 10, 1 << 20)]
    if all(long_dates):
        floor, *long = long_dates
        r = max(b["us"] for b in long) / floor["us"]
        cache = max(b["cached_line_bytes"] for b in long_dates) / (1 << 20)
        table.add("record page 1 frame, app and drawing, newest Date of 100 KB / 1 MB: "
                  f"{fmt_us(long[0]['us'])} / {fmt_us(long[1]['us'])}, against a date of the usual "
                  f"length ({fmt_us(floor['us'])}); line cache at most {cache:.1f} MiB",
                  f"{r:.2f}", "≤ 1.5, no line rendered again",
                  r <= 1.5 and all(b["lines_rendered_per_frame"] == 0 for b in long_dates))
    else:
        table.add("record page 1 with a long Date value", "not measured", "–", None)
    for piled in (1000, 100000):
        waits = us_of(medians, f"BM_StartReminders/start_waits/piled_up:{piled}/iterations:20")
        look = us_of(medians, f"BM_StartReminders/take_due/piled_up:{piled}")
        floor = us_of(medians, f"BM_StartReminders/rewrite_floor/piled_up:{piled}")
        table.add(f"start with {piled:,} reminders piled up: the look off the frame loop "
                  f"{fmt_us(look)} / the file read and rewritten ({fmt_us(floor)}); the start waits",
                  fmt_us(waits), "≤ 1 ms (a thread started)",
                  None if waits is None else waits <= 1000)
    with_ads = us_of(medians, "BM_MainMenuFrame/ad_control:1")
    without = us_of(medians, "BM_MainMenuFrame/ad_control:0")
    r = ratio(with_ads, without)
    table.add(f"main menu frame with ad_control waiting ({fmt_us(with_ads)}) / without ({fmt_us(without)})",
              "–" if r is None else f"{r:.3f}", "≤ 1.05", None if r is None else r <= 1.05)
    if instructions:
        none, waiting, shown = (instructions.get(f"BM_MainMenuFrame/ad_control:{i}") for i in range(3))
        r = ratio(waiting, none)
        table.add(f"the same in instructions per frame (callgrind): {waiting:.0f} / {none:.0f}",
                  f"{r:.3f}", "≤ 1.05", r <= 1.05)
        table.add(f"the status query alone: waiting / interstitial shown ({shown:.0f} instructions)",
                  f"{ratio(waiting, shown):.3f}", "–", None)
    first = [us_of(medians, f"BM_FirstUnitOfRun/days:{d}") for d in HISTORY]
    table.add("first unit of a run (parses the whole file), 0 / 35 / 3,650 / 100,000 days",
              " / ".join(fmt_us(c) for c in first), "–", None)
    if start:
        for run in start["runs"]:
            ms = run["median_ms"]
            table.add(f"start to first screenshot, {run['days']:,} days "
                      f"(median of {len(run['times_ms'])}; peak memory {run['peak_rss_kb'] / 1024:.1f} MiB)",
                      f"{ms:.0f} ms", f"well under 250 ms (≤ {WELL_UNDER_MS} ms)",
                      ms <= WELL_UNDER_MS)
    else:
        table.add("start to first screenshot", "not measured", "well under 250 ms", None)
    by_message = {}
    for name, message in sorted(errors.items()):
        by_message.setdefault(message, []).append(name)
    for message, names in by_message.items():
        shown = f"`{names[0]}`" + (f" and {len(names) - 1} more" if len(names) > 1 else "")
        table.add(shown, f"not run: {message}", "–", None)


def plot(medians, out):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(6.4, 4.0), dpi=100)
    xs = range(len(HISTORY))
    styles = {("cached", 1): "o-", ("cached", 2): "s-",
              ("reparsing", 1): "o--", ("reparsing", 2): "s--"}
    for (store, page), style in styles.items():
        ys = [us_of(medians, frame_name(page, store, d)) for d in HISTORY]
        if all(y is None for y in ys):
            continue
        label = f"page {page}, {'cached store' if store == 'cached' else 'parsing every unit'}"
        ax.plot(xs, [float("nan") if y is None else y for y in ys], style, label=label)
    ax.set_yscale("log")
    ax.set_xticks(list(xs), [f"{d:,}" for d in HISTORY])
    ax.set_xlabel("training days in the save file")
    ax.set_ylabel("one frame of the app (µs, log scale)")
    ax.set_title("Record page frame cost against history length")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(out)


def read_optional(path):
    if not path:
        return None
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        print(f"report: {path} not used: {e}", file=sys.stderr)
        return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench_json")
    parser.add_argument("--start")
    parser.add_argument("--instructions")
    parser.add_argument("--table")
    parser.add_argument("--plot")
    args = parser.parse_args()

    context, medians, errors = load_medians(args.bench_json)
    start = read_optional(args.start)
    instructions = read_optional(args.instructions)
    table = Table()
    report(medians, errors, start, instructions, table)
    model, cores = machine()
    text = (f"Measured on {model}, {cores} cores, {context.get('date', '')[:10]}; "
            f"medians of repeated runs, interleaved at random.\n\n" + table.markdown() + "\n")
    if args.table:
        with open(args.table, "w") as f:
            f.write(text)
    print(text)
    if args.plot:
        plot(medians, args.plot)


if __name__ == "__main__":
    main()
