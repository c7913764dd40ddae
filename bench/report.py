#!/usr/bin/python3
"""Keeps the benchmark figures in one results file and writes the
performance page from it, so every figure the page shows has one source.

    report.py --collect RESULTS_JSON --bench BENCH_JSON [--start START_JSON]
              [--instructions JSON] [--window WINDOW_JSON] [--web WEB_JSON]
              [--first-visit FIRST_VISIT_JSON]
        gathers one run's outputs into RESULTS_JSON (bench/run.sh does this)
    report.py [RESULTS_JSON] [--doc OUT.md] [--plots]
        writes the page (docs/performance.md from bench/results/results.json
        unless told) from performance.md.in beside this script; with --plots
        also the plots beside RESULTS_JSON, which the page shows

The results file holds:
  machine, date     where and when the run was made
  notes             sentences the page prints under the date (how a run was kept)
  benchmarks        Google Benchmark's medians by run name: "us" (real time in
                    µs) and the benchmark's counters
  benchmark_errors  run name: the error a benchmark reported instead
  instructions      instructions per frame under callgrind (instructions.sh)
  start             the headless start (start_time.sh): "floor_ms", and "runs",
                    each with "days", "median_ms", "count" and "peak_rss_mib"
  window, web, first_visit
                    the outputs of bench/window/window_figures.py,
                    bench/web/web_figures.mjs and
                    platform/web/tests/first_visit_test.mjs, as they wrote them
  A window or web section whose run also timed an earlier build (both tools
  take several --app) names that build's app in "before": {"app", "what"};
  a first_visit section names its earlier page (PELMORA_EARLIER_PAGES) in
  "before": {"what"}. "earlier" lists the sections of earlier
  before-and-after runs, each with its "what". The page shows each before
  beside the build after it, from the same run.

The page's prose names figures as {{name}}; report.py fills each from the
results, and a name the results do not hold reads "(not in this run)".
"""

import argparse
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
HISTORY = [0, 35, 3650, 100000]
# "Well under a quarter of a second", taken as at most half of it.
WELL_UNDER_MS = 125
UNIT_TO_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
NOT_MEASURED = "(not in this run)"


# Collecting a run into the results file.

def load_benchmarks(path):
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
        kept = {"us": b["real_time"] * UNIT_TO_US[b["time_unit"]]}
        for counter in ("draw_ops", "lines_rendered_per_frame"):
            if counter in b:
                kept[counter] = b[counter]
        if "cached_line_bytes" in b:
            kept["cached_line_mib"] = b["cached_line_bytes"] / (1 << 20)
        medians[b["run_name"]] = kept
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
    return {"model": model, "cores": cores}


def read_optional(path):
    if not path:
        return None
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        print(f"report: {path} not used: {e}", file=sys.stderr)
        return None


def start_section(start):
    if not start:
        return None
    return {"floor_ms": start.get("floor", {}).get("median_ms"),
            "runs": [{"days": r["days"], "median_ms": r["median_ms"], "count": len(r["times_ms"]),
                      "peak_rss_mib": r["peak_rss_kb"] / 1024} for r in start["runs"]]}


def collect(args):
    context, medians, errors = load_benchmarks(args.bench)
    results = {"machine": machine(), "date": context.get("date", "")[:10], "notes": [],
               "benchmarks": medians, "benchmark_errors": errors}
    sections = {"instructions": read_optional(args.instructions),
                "start": start_section(read_optional(args.start)),
                "window": read_optional(args.window),
                "web": read_optional(args.web),
                "first_visit": read_optional(args.first_visit)}
    results.update({k: v for k, v in sections.items() if v})
    with open(args.collect, "w") as f:
        json.dump(results, f, indent=1, ensure_ascii=False)
        f.write("\n")


# The figures.

def fmt_us(us):
    if us is None:
        return "–"
    if us >= 1000:
        return f"{us / 1000:.2f} ms"
    if us >= 1:
        return f"{us:.2f} µs"
    return f"{us * 1000:.0f} ns"


def pct(value):
    return "–" if value is None else f"{value:.2f} %"


def kb(size):
    return f"{size / 1024:.1f} KB"


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def verdict(holds):
    """A goal's verdict. Against several floors it holds only where it holds,
    and says so for each: a goal any floor shows missed never reads "holds"."""
    if holds is None:
        return "–"
    if isinstance(holds, bool):
        return "holds" if holds else "**misses**"
    if all(h for _, h in holds):
        return "holds"
    return "; ".join(f"{'holds' if h else '**misses**'} against {floor}" for floor, h in holds)


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, measured, goal, holds):
        self.rows.append((figure, measured, goal, verdict(holds)))

    def markdown(self):
        lines = ["| figure | measured | goal | |", "|---|---|---|---|"]
        lines += [f"| {a} | {b} | {c} | {d} |" for a, b, c, d in self.rows]
        return "\n".join(lines)


def us_of(medians, name):
    b = medians.get(name)
    return None if b is None else b["us"]


def frame_name(page, store, days):
    return f"BM_RecordFrame/page:{page}/{store}/days:{days}"


def apps_of(section, names):
    """The section's builds as (label, is_before), the current ones first."""
    before = section.get("before", {}).get("app")
    current = sorted(n for n in names if n != before)
    return current, (before if before in names else None)


def named(label, apps, text):
    """A figure's text, with its build's label where a run timed several."""
    return text if len(apps) == 1 else f"{label}: {text}"


def window_apps(window):
    start, idle = window.get("start_ms", {}), window.get("idle_cpu_percent", {})
    names = {k.split("/")[1] for k in idle if k.startswith("app/")} | {k for k in start if not k.startswith("floor/")}
    return apps_of(window, names)


def web_apps(web):
    names = {k.split("/")[0] for k in web.get("idle_cpu_percent", {}) if not k.startswith("floor/")}
    return apps_of(web, names)


def report_window(window, table):
    if not window:
        table.add("the window's figures", "not measured", "–", None)
        return
    seconds = window.get("seconds", 10)
    start = window.get("start_ms", {})
    idle = window.get("idle_cpu_percent", {})
    apps, _ = window_apps(window)
    gl, surface = (start.get(f"floor/{f}", {}).get("median") for f in ("renderer", "surface"))
    present = idle.get("floor/present", {}).get("median")
    present_surface = idle.get("floor/present-surface", {}).get("median")
    wait = idle.get("floor/wait", {}).get("median")
    for app in apps:
        if app in start and gl is not None and surface is not None:
            ms = start[app]["median"]
            r, r_surface = ratio(ms, gl), ratio(ms, surface)
            table.add(named(app, apps, f"window: launch to the first present of the drawn main menu (median of "
                            f"{len(start[app]['runs'])}); floor: a bare SDL window of the same size shown once, "
                            f"{gl:.0f} ms with SDL's renderer (OpenGL here), {surface:.0f} ms in the window's "
                            f"own surface as the app draws"),
                      f"{ms:.0f} ms: {r:.2f}× / {r_surface:.2f}×", "≤ 1.2× the bare SDL floor",
                      [("SDL's renderer", r <= 1.2), ("the window's surface", r_surface <= 1.2)])
        menu, record = (idle.get(f"app/{app}/{p}", {}).get("median") for p in ("menu", "record"))
        if menu is not None and present is not None and present_surface is not None:
            r, r_surface = ratio(menu, present), ratio(menu, present_surface)
            table.add(named(app, apps, f"window idle on the main menu, CPU of one core over {seconds:g} s (its "
                            f"icon turns 10 times a second); floor: clear and present every 1/30 s, "
                            f"{pct(present)} with SDL's renderer, {pct(present_surface)} in the window's surface"),
                      f"{pct(menu)}: {r:.2f} / {r_surface:.2f} of the floor", "≤ 1/3 of the clear-and-present floor",
                      [("SDL's renderer", r <= 1 / 3), ("the window's surface", r_surface <= 1 / 3)])
        if record is not None:
            cap = max(1.0, 3 * wait) if wait is not None else 1.0
            table.add(named(app, apps, f"window idle on record page 1, CPU of one core over {seconds:g} s; floor: "
                            f"a window that only waits 33 ms a frame, {pct(wait)}"),
                      f"{pct(record)} ({ratio(record, wait) or 0:.1f}× the floor)",
                      "≤ 1 %, and ≤ 3× the waiting floor if that is higher", record <= cap)
    report_window_sound(window, apps, table)


def report_window_sound(window, apps, table):
    """The window with a sound server of the run's own (window_figures.py --sound)."""
    sound = window.get("sound_idle_cpu_percent")
    if not sound:
        return
    seconds = window.get("seconds", 10)
    idle = window.get("idle_cpu_percent", {})
    floor = sound.get("floor/wait", {})
    wait = floor.get("together_median")
    for app in apps:
        for page, where in (("record", "record page 1, where nothing moves"),
                            ("menu", "the main menu, whose icon turns 10 times a second")):
            figure = sound.get(f"app/{app}/{page}")
            if not figure or wait is None:
                continue
            together = figure["together_median"]
            without = idle.get(f"app/{app}/{page}", {}).get("median")
            r = ratio(together, wait)
            table.add(named(app, apps, f"window idle with a sound server (PulseAudio on a null sink), the app and "
                            f"the server together, CPU of one core over {seconds:g} s from 3 s after a press, on "
                            f"{where}; without a sound server the app alone {pct(without)}; floor: a window that "
                            f"only waits 33 ms a frame, the same server running, {pct(wait)} together"),
                      f"{pct(together)} (app {pct(figure['median'])}, server "
                      f"{pct(figure['sound_server_median'])}): {r or 0:.1f}× the floor",
                      "≤ 2× the waiting floor" if page == "record" else "–",
                      (together <= 2 * wait) if page == "record" else None)
    for app in apps:
        clicks = window.get("press_to_click_ms", {}).get(app)
        if not clicks or not clicks["closed"]["runs"] or not clicks["open"]["runs"]:
            continue
        closed, opened = clicks["closed"]["median"], clicks["open"]["median"]
        table.add(named(app, apps, f"window: a press on the main menu (xdotool started) to the first sample of its "
                        f"click on the sound server's null sink, read from its monitor, the device closed 3.5 s "
                        f"after the last sound and opened again (median of {len(clicks['closed']['runs'])}, at most "
                        f"{clicks['closed']['max']:.0f} ms); floor: the same 1 s after a sound, the device still "
                        f"open, {opened:.0f} ms"),
                  f"{closed:.0f} ms (+{closed - opened:.0f} ms)", "within a frame (33 ms) of the open device's",
                  closed - opened <= 1000 / 30)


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
    table.add(f"the same / its floor: a page with one canvas and one line in the page's first cut face, "
              f"same server, same run ({floor:.0f} ms)", f"{first / floor:.2f}", "≤ 1.5", first / floor <= 1.5)
    if "coreFirstFrameMs" in visit:
        table.add(f"page, first visit: navigation to the core running, its own first frame on the canvas, "
                  f"from which presses act (median of {visit['visits']})",
                  f"{visit['coreFirstFrameMs']['median']:.0f} ms", "–", None)
    table.add(f"page, bytes of the requests made up to the painted main menu (headers included; the core's "
              f"WebAssembly and loader, on their way then, counted whole; the floor page: "
              f"{kb(visit['floorBytesToPaint'])})",
              kb(visit["firstVisitBytesToPaint"]), "≤ 250 KB", visit["firstVisitBytesToPaint"] <= 250 * 1024)
    if "wholeFirstVisitBytes" in visit:
        table.add("page, bytes of the whole first visit, the offline copy and the icons included",
                  kb(visit["wholeFirstVisitBytes"]), "≤ 250 KB", visit["wholeFirstVisitBytes"] <= 250 * 1024)
    taps = visit.get("tapsFromPaint")
    if taps:
        acting, arming = taps["firstActingMs"]["median"], taps["armingMs"]
        within = taps["goalWithinMs"]
        table.add(f"page, first visit on the same profile, taps on the painted main menu's Full version every "
                  f"{taps['everyMs']} ms from its paint on: the first that acts, after the paint (median of "
                  f"{len(taps['firstActingMs']['runs'])}; the core ran {taps['coreAfterPaintMs']['median']:.0f} ms "
                  f"after the paint; every tap reached the core); floor: the menu's arming, 14 frames",
                  f"{acting:.0f} ms", f"{arming:.0f} ms within {within} ms", abs(acting - arming) <= within)
    second = visit["secondVisitMs"]["median"]
    table.add(f"page, second visit (the service worker answers, a save of forty days stored) to the painted "
              f"main menu (median of {visit['visits']})", f"{second:.0f} ms", "≤ 1 s", second <= 1000)


WEB_PHASES = (("pressed", "from 1.5 s after the last press, the click's audio running until its quiet spell ends"),
              ("quiet", "from 12 s after it, the audio suspended"))


def report_web(web, table):
    if not web:
        table.add("the page's idle figures", "not measured", "–", None)
        return
    seconds = web.get("seconds", 10)
    idle = web.get("idle_cpu_percent", {})
    once = idle.get("floor/paint_once", {}).get("renderer_median")
    timer = idle.get("floor/timer_30", {}).get("renderer_median")
    apps, _ = web_apps(web)
    for app in apps:
        for phase, when in WEB_PHASES:
            figure = idle.get(f"{app}/{phase}", {})
            value = figure.get("renderer_median")
            if value is None:
                continue
            table.add(named(app, apps, f"page on record page 1, CPU of one core in its renderer over {seconds:g} s, "
                            f"{when} (main thread's tasks {pct(figure.get('main_thread_tasks_median'))}); floors: "
                            f"the canvas painted once {pct(once)}, the same woken every 1/30 s by a timer that "
                            f"does nothing {pct(timer)}"),
                      f"{pct(value)} ({ratio(value, timer) or 0:.1f}× the timer floor)", "≤ 1 %", value <= 1)
    square = idle.get("floor/turning_square")
    for app in apps:
        menu = idle.get(f"{app}/menu")
        if not menu or not square:
            continue
        both = menu["renderer_median"] + menu["gpu_median"]
        floor = square["renderer_median"] + square["gpu_median"]
        r = ratio(both, floor)
        table.add(named(app, apps, f"page on the main menu (its icon turns 10 times a second), CPU of one core in "
                        f"its renderer and Chromium's GPU process together over {seconds:g} s (renderer "
                        f"{pct(menu['renderer_median'])}, GPU {pct(menu['gpu_median'])}); floor: a canvas turning "
                        f"one 130 px square 10 times a second, {pct(floor)} (renderer "
                        f"{pct(square['renderer_median'])}, GPU {pct(square['gpu_median'])})"),
                  f"{pct(both)} ({r or 0:.2f}× the floor)", "≤ 1.2× the turning-square floor",
                  r is not None and r <= 1.2)


def report_benchmarks(medians, errors, start, instructions, table):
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
                  f"{r:.2f}", "≈ 1, no line rendered again", r <= 1.1 and rendered == 0)
    else:
        table.add("desktop drawing, record page 2", "not measured", "–", None)
    long_dates = [medians.get(f"BM_DrawFrame/record_page_1/long_date/date_bytes:{n}/real_time")
                  for n in (8, 100 << 10, 1 << 20)]
    if all(long_dates):
        usual, *long = long_dates
        r = max(b["us"] for b in long) / usual["us"]
        cache = max(b.get("cached_line_mib", 0) for b in long_dates)
        table.add("record page 1 frame, app and drawing, newest Date of 100 KB / 1 MB: "
                  f"{fmt_us(long[0]['us'])} / {fmt_us(long[1]['us'])}, against a date of the usual "
                  f"length ({fmt_us(usual['us'])}); line cache at most {cache:.1f} MiB",
                  f"{r:.2f}", "≤ 1.5, no line rendered again",
                  r <= 1.5 and all(b["lines_rendered_per_frame"] == 0 for b in long_dates))
    else:
        table.add("record page 1 with a long Date value", "not measured", "–", None)
    for piled in (1000, 100000):
        waits = us_of(medians, f"BM_StartReminders/start_waits/piled_up:{piled}/iterations:20")
        look = us_of(medians, f"BM_StartReminders/take_due/piled_up:{piled}")
        rewrite = us_of(medians, f"BM_StartReminders/rewrite_floor/piled_up:{piled}")
        table.add(f"start with {piled:,} reminders piled up: the look off the frame loop "
                  f"{fmt_us(look)} / the file read and rewritten ({fmt_us(rewrite)}); the start waits",
                  fmt_us(waits), "≤ 1 ms (a thread started)", None if waits is None else waits <= 1000)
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
        floor = start.get("floor_ms")
        floor_text = "" if floor is None else f"; floor {floor:.0f} ms: fill a picture of the size, write the PNG"
        for run in start["runs"]:
            ms = run["median_ms"]
            table.add(f"headless start to a first drawn frame written as a PNG (`frames 1`, `screenshot`: "
                      f"the main menu's frame, the offscreen renderer, the PNG), {run['days']:,} days "
                      f"(median of {run['count']}; peak memory {run['peak_rss_mib']:.1f} MiB)",
                      f"{ms:.0f} ms{floor_text}", f"well under 250 ms (≤ {WELL_UNDER_MS} ms)",
                      ms <= WELL_UNDER_MS)
    else:
        table.add("headless start to a first drawn frame", "not measured", "well under 250 ms", None)
    by_message = {}
    for name, message in sorted(errors.items()):
        by_message.setdefault(message, []).append(name)
    for message, names in by_message.items():
        shown = f"`{names[0]}`" + (f" and {len(names) - 1} more" if len(names) > 1 else "")
        table.add(shown, f"not run: {message}", "–", None)


def figures_table(results):
    table = Table()
    report_benchmarks(results.get("benchmarks", {}), results.get("benchmark_errors", {}),
                      results.get("start"), results.get("instructions"), table)
    report_window(results.get("window"), table)
    report_first_visit(results.get("first_visit"), table)
    report_web(results.get("web"), table)
    return table.markdown()


# Before and after: each earlier build beside the one after it, from one run.

def window_before_after(window):
    apps, before = window_apps(window)
    if before is None or len(apps) != 1:
        return None
    after = apps[0]
    start, idle = window.get("start_ms", {}), window.get("idle_cpu_percent", {})
    ms = lambda app: f"{start[app]['median']:.0f} ms" if app in start else "–"
    cpu = lambda key: pct(idle[key]["median"]) if key in idle else "–"
    gl, surface = (start.get(f"floor/{f}", {}).get("median") for f in ("renderer", "surface"))
    rows = [("window: launch to the first drawn present", ms(before), ms(after),
             "–" if gl is None else f"{gl:.0f} ms (SDL's renderer), {surface:.0f} ms (surface)"),
            ("window idle on the main menu", cpu(f"app/{before}/menu"), cpu(f"app/{after}/menu"),
             f"{cpu('floor/present')} (SDL's renderer), {cpu('floor/present-surface')} (surface)"),
            ("window idle on record page 1", cpu(f"app/{before}/record"), cpu(f"app/{after}/record"),
             f"{cpu('floor/wait')} (only waits)")]
    sound = window.get("sound_idle_cpu_percent", {})
    together = lambda key: pct(sound[key]["together_median"]) if key in sound else "–"
    for page, where in (("record", "record page 1"), ("menu", "the main menu")) if sound else ():
        rows.append((f"window with a sound server, app and server together from 3 s after a press, on {where}",
                     together(f"app/{before}/{page}"), together(f"app/{after}/{page}"),
                     f"{together('floor/wait')} (only waits, the server running)"))
    clicks = window.get("press_to_click_ms", {})
    if before in clicks and after in clicks:
        median = lambda app, state: (f"{clicks[app][state]['median']:.0f} ms"
                                     if clicks[app][state]["runs"] else "–")
        rows.append(("window: a press to its click's first sample, 3.5 s after the last sound",
                     median(before, "closed"), median(after, "closed"),
                     f"{median(after, 'open')} (the device open)"))
    return window["before"].get("what", "before"), rows


def web_before_after(web):
    apps, before = web_apps(web)
    if before is None or len(apps) != 1:
        return None
    after = apps[0]
    idle = web.get("idle_cpu_percent", {})
    cpu = lambda key: pct(idle[key]["renderer_median"]) if key in idle else "–"
    floors = f"{cpu('floor/timer_30')} (woken 30 times a second), {cpu('floor/paint_once')} (painted once)"
    rows = [(f"page renderer on record page 1, {when}", cpu(f"{before}/{phase}"), cpu(f"{after}/{phase}"), floors)
            for phase, when in (("pressed", "from 1.5 s after a press"), ("quiet", "from 12 s after it"))]
    both = lambda key: pct(idle[key]["renderer_median"] + idle[key]["gpu_median"]) if key in idle else "–"
    if f"{after}/menu" in idle:
        rows.append(("page on the main menu, renderer and GPU process together", both(f"{before}/menu"),
                     both(f"{after}/menu"), f"{both('floor/turning_square')} (a 130 px square turned)"))
    return web["before"].get("what", "before"), rows


def first_visit_before_after(visit):
    earlier = visit.get("earlierPages") or []
    if len(earlier) != 1:
        return None
    old = earlier[0]
    rows = [("page, first visit to the painted main menu", f"{old['firstVisitMs']['median']:.0f} ms",
             f"{visit['firstVisitMs']['median']:.0f} ms",
             f"{old['floorMs']['median']:.0f} ms / {visit['floorMs']['median']:.0f} ms (each its own floor page)"),
            ("the same / its floor", f"{old['overFloor']:.2f}", f"{visit['overFloor']:.2f}", "–"),
            *([("taps every 110 ms from the paint: the first that acts, after the paint", "–",
                f"{visit['tapsFromPaint']['firstActingMs']['median']:.0f} ms",
                f"{visit['tapsFromPaint']['armingMs']:.0f} ms (the menu's arming)")] if "tapsFromPaint" in visit else []),
            ("bytes of the requests up to the painted main menu", kb(old["firstVisitBytesToPaint"]),
             kb(visit["firstVisitBytesToPaint"]),
             f"{kb(old['floorBytesToPaint'])} / {kb(visit['floorBytesToPaint'])}")]
    return visit.get("before", {}).get("what", "the page before"), rows


def before_after(results):
    tables = []
    runs = [(results, "the build of the figures above")]
    runs += [(e, f"{e.get('what', 'a later build')}, in an earlier run") for e in results.get("earlier", [])]
    for source, after in runs:
        for key, make in (("window", window_before_after), ("web", web_before_after),
                          ("first_visit", first_visit_before_after)):
            if not source.get(key):
                continue
            made = make(source[key])
            if made is None:
                continue
            what, rows = made
            lines = [f"Before: {what}. After: {after}.",
                     "", "| figure | before | after | floor |", "|---|---|---|---|"]
            lines += [f"| {a} | {b} | {c} | {d} |" for a, b, c, d in rows]
            tables.append("\n".join(lines))
    return "\n\n".join(tables) if tables else "No run in the results timed an earlier build beside this one."


# Figures the page's prose names.

def named_figures(results):
    """The figures the prose names, formatted as the table formats them."""
    fig = {}
    medians = results.get("benchmarks", {})

    def put(name, value):
        if value is not None:
            fig[name] = value

    done = ratio(us_of(medians, "BM_DonePressUnit/days:3650/real_time"),
                 us_of(medians, "BM_DurableWriteFloor/days:3650/real_time"))
    put("done_3650_ratio", None if done is None else f"{done:.2f}")
    put("first_unit_100000", fmt_us(us_of(medians, "BM_FirstUnitOfRun/days:100000")))
    without = us_of(medians, "BM_MainMenuFrame/ad_control:0")
    put("menu_frame_time", None if without is None else fmt_us(without))
    instructions = results.get("instructions")
    if instructions:
        none, waiting, shown = (instructions.get(f"BM_MainMenuFrame/ad_control:{i}") for i in range(3))
        put("menu_instructions", f"{none:.0f}")
        put("ad_extra_instructions", f"{waiting - none:.0f}")
        put("ad_instructions_ratio", f"{waiting / none:.3f}")
        put("ad_status_ratio", f"{waiting / shown:.3f}")
    start = results.get("start")
    if start:
        put("start_floor", None if start.get("floor_ms") is None else f"{start['floor_ms']:.0f} ms")
        for run in start["runs"]:
            put(f"start_{run['days']}", f"{run['median_ms']:.0f} ms")
    web = results.get("web")
    if web:
        idle = web.get("idle_cpu_percent", {})
        put("page_timer_floor", pct(idle.get("floor/timer_30", {}).get("renderer_median")))
        apps, before = web_apps(web)
        if before:
            for phase in ("pressed", "quiet"):
                put(f"page_before_{phase}", pct(idle.get(f"{before}/{phase}", {}).get("renderer_median")))
    for earlier in results.get("earlier", []):
        if earlier.get("web"):
            idle = earlier["web"].get("idle_cpu_percent", {})
            _, before = web_apps(earlier["web"])
            if before:
                put("page_earliest_quiet", pct(idle.get(f"{before}/quiet", {}).get("renderer_median")))
    visit = results.get("first_visit")
    if visit:
        files = visit.get("firstVisitBytesByFile", {})
        put("page_html_kb", kb(files["index.html"]) if "index.html" in files else None)
        faces = [v for k, v in files.items() if k.startswith("DejaVu") and k.endswith(".woff2")]
        put("first_faces_kb", kb(sum(faces)) if faces else None)
        put("wasm_kb", kb(files["pelmora-core.wasm"]) if "pelmora-core.wasm" in files else None)
        put("loader_kb", kb(files["pelmora-core.js"]) if "pelmora-core.js" in files else None)
        put("cpu_slowdown", f"{visit['profile']['cpuSlowdown']}×")
        core = visit.get("coreFirstFrameMs", {}).get("median")
        put("core_first_frame", None if core is None else f"{core:.0f} ms")
        earlier = visit.get("earlierPages") or []
        if len(earlier) == 1:
            old = earlier[0]
            put("first_visit_before", f"{old['firstVisitMs']['median']:.0f} ms")
            put("first_visit_before_floor", f"{old['floorMs']['median']:.0f} ms")
            put("first_visit_before_over_floor", f"{old['overFloor']:.2f}")
            if core is not None:
                put("core_later_than_before", f"{core - old['firstVisitMs']['median']:.0f} ms")
    return {k: v for k, v in fig.items() if v not in (None, "–")}


# The page.

def measured_on(results):
    m = results.get("machine", {})
    text = (f"Measured on {m.get('model', 'unknown')}, {m.get('cores', '?')} cores, {results.get('date', '')}; "
            f"medians of repeated runs, interleaved at random.")
    notes = results.get("notes", [])
    return text + ("" if not notes else "\n\n" + "\n\n".join(notes))


def plots(results_path, doc_path):
    here = os.path.dirname(os.path.abspath(results_path))
    shown = []
    for name, alt in (("idle_cpu.png", "the idle figures beside their floors"),
                      ("frame_cost.png", "record page frame cost against history length")):
        path = os.path.join(here, name)
        if os.path.exists(path):
            shown.append(f"![{alt}]({os.path.relpath(path, os.path.dirname(os.path.abspath(doc_path)))})")
    return "\n\n".join(shown)


def write_doc(results, results_path, doc_path):
    with open(os.path.join(HERE, "performance.md.in")) as f:
        template = f.read()
    blocks = {"measured_on": measured_on(results), "figures_table": figures_table(results),
              "before_after": before_after(results), "plots": plots(results_path, doc_path)}
    fig = named_figures(results)
    missing = set()

    def fill(match):
        name = match.group(1)
        if name in blocks:
            return blocks[name]
        if name in fig:
            return fig[name]
        missing.add(name)
        return NOT_MEASURED

    text = re.sub(r"\{\{(\w+)\}\}", fill, template)
    if missing:
        print(f"report: the results hold no {', '.join(sorted(missing))}; the page says so", file=sys.stderr)
    with open(doc_path, "w") as f:
        f.write(text)


# The plots.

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
    """Bars of the idle CPU: the window and the page beside their floors. An
    earlier build timed in the same run is left out: the plot shows this one."""
    bars = []  # (label, value, is_floor)
    if window:
        idle = window.get("idle_cpu_percent", {})
        apps, _ = window_apps(window)
        for key, value in idle.items():
            parts = key.split("/")
            if parts[0] == "app" and parts[1] in apps:
                bars.append((named(parts[1], apps, f"window, {'main menu' if parts[2] == 'menu' else 'record page 1'}"),
                             value["median"], False))
        names = {"wait": "window floor: waits 33 ms a frame",
                 "present": "window floor: clears, presents 30/s (SDL renderer)",
                 "present-surface": "window floor: clears, presents 30/s (window surface)"}
        for key, label in names.items():
            if f"floor/{key}" in idle:
                bars.append((label, idle[f"floor/{key}"]["median"], True))
    if web:
        idle = web.get("idle_cpu_percent", {})
        apps, _ = web_apps(web)
        for key, value in idle.items():
            if key.startswith("floor/"):
                label = {"floor/paint_once": "page floor: canvas painted once",
                         "floor/timer_30": "page floor: woken 30/s, does nothing"}.get(key, key)
                bars.append((label, value["renderer_median"], True))
            elif key.split("/")[0] in apps:
                app, phase = key.split("/")
                bars.append((named(app, apps, f"page, record page 1 ({'just pressed' if phase == 'pressed' else 'quiet'})"),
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("results", nargs="?", default=os.path.join(HERE, "results", "results.json"))
    parser.add_argument("--doc", default=os.path.join(ROOT, "docs", "performance.md"))
    parser.add_argument("--plots", action="store_true")
    parser.add_argument("--collect", metavar="RESULTS_JSON")
    parser.add_argument("--bench")
    parser.add_argument("--start")
    parser.add_argument("--instructions")
    parser.add_argument("--window")
    parser.add_argument("--web")
    parser.add_argument("--first-visit")
    args = parser.parse_args()

    if args.collect:
        if not args.bench:
            parser.error("--collect needs --bench")
        collect(args)
        return
    with open(args.results) as f:
        results = json.load(f)
    # The plots first: the page shows those beside the results.
    if args.plots:
        here = os.path.dirname(os.path.abspath(args.results))
        plot(results.get("benchmarks", {}), os.path.join(here, "frame_cost.png"))
        plot_idle(results.get("window"), results.get("web"), os.path.join(here, "idle_cpu.png"))
    write_doc(results, args.results, args.doc)


if __name__ == "__main__":
    main()
