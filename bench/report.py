#!/usr/bin/python3
"""Turns the benchmark results into a markdown table of the figures against
their goals, each beside its floor where it has one, a plot of record-page
frame cost against history length and a plot of the idle figures.

    report.py BENCH_JSON [--start START_JSON] [--instructions JSON] [--window WINDOW_JSON]
              [--web WEB_JSON] [--first-visit FIRST_VISIT_JSON] [--table OUT.md]
              [--plot OUT.png] [--idle-plot OUT.png]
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


def pct(value):
    return "–" if value is None else f"{value:.2f} %"


def report_window(window, table):
    if not window:
        table.add("the window's figures", "not measured", "–", None)
        return
    seconds = window.get("seconds", 10)
    start = window.get("start_ms", {})
    idle = window.get("idle_cpu_percent", {})
    apps = sorted({k.split("/")[1] for k in idle if k.startswith("app/")} |
                  {k for k in start if not k.startswith("floor/")})
    for app in apps:
        if app in start:
            ms = start[app]["median"]
            gl, surface = (start.get(f"floor/{f}", {}).get("median") for f in ("renderer", "surface"))
            r, r_strict = ratio(ms, gl), ratio(ms, surface)
            table.add(f"window: launch to the first present of the drawn main menu (median of "
                      f"{len(start[app]['runs'])}); floor: a bare SDL window of the same size shown "
                      f"once, {gl:.0f} ms with SDL's renderer (OpenGL here), {surface:.0f} ms in the "
                      f"window's own surface as the app draws",
                      f"{ms:.0f} ms: {r:.2f}× / {r_strict:.2f}×", "≤ 1.2× the bare SDL floor",
                      r <= 1.2)
        menu, record = (idle.get(f"app/{app}/{p}", {}).get("median") for p in ("menu", "record"))
        present = idle.get("floor/present", {}).get("median")
        present_surface = idle.get("floor/present-surface", {}).get("median")
        wait = idle.get("floor/wait", {}).get("median")
        if menu is not None:
            r, r_strict = ratio(menu, present), ratio(menu, present_surface)
            table.add(f"window idle on the main menu, CPU of one core over {seconds:g} s (its icon "
                      f"turns 10 times a second); floor: clear and present every 1/30 s, "
                      f"{pct(present)} with SDL's renderer, {pct(present_surface)} in the window's surface",
                      f"{pct(menu)}: {r:.2f} / {r_strict:.2f} of the floor", "≤ 1/3 of the clear-and-present floor",
                      r <= 1 / 3)
        if record is not None:
            cap = max(1.0, 3 * wait) if wait is not None else 1.0
            table.add(f"window idle on record page 1, CPU of one core over {seconds:g} s; floor: "
                      f"a window that only waits 33 ms a frame, {pct(wait)}",
                      f"{pct(record)} ({ratio(record, wait) or 0:.1f}× the floor)",
                      "≤ 1 %, and ≤ 3× the waiting floor if that is higher", record <= cap)


def report_first_visit(visit, table):
    """The page's first visit, timed by platform/web/tests/first_visit_test.mjs."""
    if not visit:
        table.add("the page's first visit", "not measured", "–", None)
        return
    p = visit["profile"]
    profile = (f"{p['latency']} ms round trip, {p['downloadThroughput'] * 8 / 1024 / 1024:.1f} Mbit/s down, "
               f"{p['uploadThroughput'] * 8 / 1024:.0f} kbit/s up, CPU {p['cpuSlowdown']}× slower")
    first, floor = visit["firstVisitMs"]["median"], visit["floorMs"]["median"]
    table.add(f"page, first visit on a phone's profile ({profile}): navigation to the main menu drawn "
              f"on the canvas (median of {visit['visits']})", f"{first:.0f} ms", "≤ 2.5 s", first <= 2500)
    table.add(f"the same / its floor: a page with one canvas and one line in one cut face, same server, "
              f"same run ({floor:.0f} ms)", f"{first / floor:.2f}", "≤ 1.5", first / floor <= 1.5)
    if "coreFirstFrameMs" in visit:
        table.add(f"page, first visit: navigation to the core running, its own first frame on the canvas, "
                  f"from which presses act (median of {visit['visits']})",
                  f"{visit['coreFirstFrameMs']['median']:.0f} ms", "–", None)
    table.add(f"page, bytes of a first visit up to the painted main menu (headers included; the floor "
              f"page: {visit['floorBytesToPaint'] / 1024:.1f} KB)",
              f"{visit['firstVisitBytesToPaint'] / 1024:.1f} KB", "≤ 250 KB",
              visit["firstVisitBytesToPaint"] <= 250 * 1024)
    if "wholeFirstVisitBytes" in visit:
        table.add("page, bytes of the whole first visit, the offline copy and the icons included",
                  f"{visit['wholeFirstVisitBytes'] / 1024:.1f} KB", "≤ 250 KB", visit["wholeFirstVisitBytes"] <= 250 * 1024)
    second = visit["secondVisitMs"]["median"]
    table.add(f"page, second visit (the service worker answers) to the painted main menu (median of "
              f"{visit['visits']})", f"{second:.0f} ms", "≤ 1 s", second <= 1000)


def report_web(web, table):
    if not web:
        table.add("the page's idle figures", "not measured", "–", None)
        return
    seconds = web.get("seconds", 10)
    idle = web.get("idle_cpu_percent", {})
    once = idle.get("floor/paint_once", {}).get("renderer_median")
    timer = idle.get("floor/timer_30", {}).get("renderer_median")
    apps = sorted({k.split("/")[0] for k in idle if not k.startswith("floor/")})
    for app in apps:
        for phase, when in (("pressed", "from 1.5 s after the last press, the click's audio running "
                                        "until its quiet spell ends"),
                            ("quiet", "from 12 s after it, the audio suspended")):
            figure = idle.get(f"{app}/{phase}", {})
            value = figure.get("renderer_median")
            if value is None:
                continue
            table.add(f"page on record page 1, CPU of one core in its renderer over {seconds:g} s, {when} "
                      f"(main thread's tasks {pct(figure.get('main_thread_tasks_median'))}); floors: "
                      f"the canvas painted once {pct(once)}, the same woken every 1/30 s by a timer that "
                      f"does nothing {pct(timer)}",
                      f"{pct(value)} ({ratio(value, timer) or 0:.1f}× the timer floor)", "≤ 1 %", value <= 1)


def report(medians, errors, start, instructions, window, web, visit, table):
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
        table.add(f"desktop drawing offscreen (software renderer, nothing presented), record page 2 "
                  f"({warm_run['draw_ops']:.0f} draw ops): warm frame / empty frame ({fmt_us(empty)})",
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
        floor = start.get("floor", {}).get("median_ms")
        floor_text = "" if floor is None else f"; floor {floor:.0f} ms: fill a picture of the size, write the PNG"
        for run in start["runs"]:
            ms = run["median_ms"]
            table.add(f"headless start to a first drawn frame written as a PNG (`frames 1`, `screenshot`: "
                      f"the main menu's frame, the offscreen renderer, the PNG), {run['days']:,} days "
                      f"(median of {len(run['times_ms'])}; peak memory {run['peak_rss_kb'] / 1024:.1f} MiB)",
                      f"{ms:.0f} ms{floor_text}", f"well under 250 ms (≤ {WELL_UNDER_MS} ms)",
                      ms <= WELL_UNDER_MS)
    else:
        table.add("headless start to a first drawn frame", "not measured", "well under 250 ms", None)
    report_window(window, table)
    report_first_visit(visit, table)
    report_web(web, table)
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


def plot_idle(window, web, out):
    """Bars of the idle CPU: the window and the page beside their floors."""
    bars = []  # (label, value, is_floor)
    if window:
        idle = window.get("idle_cpu_percent", {})
        for key, value in idle.items():
            parts = key.split("/")
            if parts[0] == "app":
                bars.append((f"window, {'main menu' if parts[2] == 'menu' else 'record page 1'}",
                             value["median"], False))
        names = {"wait": "window floor: waits 33 ms a frame",
                 "present": "window floor: clears, presents 30/s (SDL renderer)",
                 "present-surface": "window floor: clears, presents 30/s (window surface)"}
        for key, label in names.items():
            if f"floor/{key}" in idle:
                bars.append((label, idle[f"floor/{key}"]["median"], True))
    if web:
        idle = web.get("idle_cpu_percent", {})
        for key, value in idle.items():
            if key.startswith("floor/"):
                label = {"floor/paint_once": "page floor: canvas painted once",
                         "floor/timer_30": "page floor: woken 30/s, does nothing"}.get(key, key)
                bars.append((label, value["renderer_median"], True))
            else:
                phase = key.split("/")[-1]
                bars.append((f"page, record page 1 ({'just pressed' if phase == 'pressed' else 'quiet'})",
                             value["renderer_median"], False))
    if not bars:
        return
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(7.2, 0.42 * len(bars) + 1.2), dpi=100)
    ys = range(len(bars))
    ax.barh(list(ys), [b[1] for b in bars], color=["#9aa4ad" if b[2] else "#1f9e91" for b in bars])
    ax.set_yticks(list(ys), [b[0] for b in bars])
    ax.invert_yaxis()
    for y, (_, value, _) in zip(ys, bars):
        ax.text(value, y, f" {value:.2f} %", va="center", fontsize=8)
    ax.set_xlim(0, max(b[1] for b in bars) * 1.18)
    ax.set_xlabel("CPU of one core over 10 s (%)")
    ax.set_title("Idle cost beside its floors (grey)")
    ax.grid(True, axis="x", alpha=0.3)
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
    parser.add_argument("--window")
    parser.add_argument("--web")
    parser.add_argument("--first-visit")
    parser.add_argument("--idle-plot")
    args = parser.parse_args()

    context, medians, errors = load_medians(args.bench_json)
    start = read_optional(args.start)
    instructions = read_optional(args.instructions)
    table = Table()
    report(medians, errors, start, instructions, read_optional(args.window), read_optional(args.web),
           read_optional(args.first_visit), table)
    model, cores = machine()
    text = (f"Measured on {model}, {cores} cores, {context.get('date', '')[:10]}; "
            f"medians of repeated runs, interleaved at random.\n\n" + table.markdown() + "\n")
    if args.table:
        with open(args.table, "w") as f:
            f.write(text)
    print(text)
    if args.plot:
        plot(medians, args.plot)
    if args.idle_plot:
        plot_idle(read_optional(args.window), read_optional(args.web), args.idle_plot)


if __name__ == "__main__":
    main()
