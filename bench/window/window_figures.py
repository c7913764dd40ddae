#!/usr/bin/python3
"""The desktop window's figures beside their floors, interleaved in one run on
one virtual X display (Xvfb, 1280 × 1024):

- start: from the launch of the process to the return of its first present
  (the LD_PRELOAD probe), for the app, whose first present shows its drawn
  main menu, and for the floor program that opens a window of the same size
  and presents once, drawn with SDL's renderer and in the window's surface;
- idle: the CPU of one core the process spends over 10 s, from
  /proc/PID/stat, for the app on its main menu and on record page 1, and
  for the floor programs: clearing and presenting every 1/30 s (with SDL's
  renderer, and in the window's surface), and only waiting 33 ms a frame.
  The X server's CPU over the same 10 s is kept too;
- sound (--sound): with a sound server of the run's own (PulseAudio on a
  null sink, on a socket of its own), the CPU of the app and of the server
  together over 10 s from 3 s after a press, on the main menu and on record
  page 1, beside the waiting floor with the same server running; and the
  delay from a press (the moment xdotool is started) to the first sample of
  its click reaching the server's null sink (read from its monitor), with
  the device closed (3.5 s after the last sound) and still open (1 s after).

    window_figures.py --floor BIN --probe SO --app LABEL=BIN [--app ...]
                      [--rounds N] [--starts N] [--seconds S] [--shots DIR]

Prints JSON on standard output. Several --app give an old and a new build
side by side. The app runs with the machine's own audio, as a user's would;
a press that lands on an advert opens no browser.
"""

import argparse
import json
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

DESIGN = (640, 1136)
STRIP = 64  # the app bar's height in design units
TICKS = os.sysconf("SC_CLK_TCK")
INTERSTITIAL = "#FFECDA"


def log(*words):
    print("window_figures:", *words, file=sys.stderr, flush=True)


def start_display():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=[write],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        raise SystemExit("window_figures: Xvfb did not start")
    return server, ":" + number


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def window_of(pid, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True).stdout.split()
        if out:
            return out[0]
        time.sleep(0.05)
    return None


def geometry(wid):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid],
                         capture_output=True, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["WIDTH"]), int(values["HEIGHT"])


def at(wid, x, y):
    """The window pixel of a point of the design space, which sits under the
    app bar's strip; the two together fill the window's height or width,
    centred (as platform/sdl/tests/window_points.sh)."""
    w, h = geometry(wid)
    s = min(w / DESIGN[0], h / (DESIGN[1] + STRIP))
    return (int((w - DESIGN[0] * s) / 2 + x * s),
            int(STRIP * s + (h - (DESIGN[1] + STRIP) * s) / 2 + y * s))


def press(wid, x, y):
    px, py = at(wid, x, y)
    subprocess.run(["xdotool", "mousemove", "--window", wid, str(px), str(py), "click", "1"],
                   check=True)


def colour_at(wid, x, y):
    px, py = at(wid, x, y)
    out = subprocess.run(["import", "-window", wid, "-crop", f"1x1+{px}+{py}", "+repage",
                          "-depth", "8", "txt:-"], capture_output=True, text=True).stdout
    for word in out.split():
        if word.startswith("#") and len(word) == 7:
            return word.upper()
    return None


def wait_for_colour(wid, x, y, colour, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if colour_at(wid, x, y) == colour:
            return True
        time.sleep(0.2)
    return False


class SoundServer:
    """PulseAudio on a null sink, reached only through its own socket, and a
    reader of the sink's monitor that keeps when each chunk of it came."""

    RATE = 48000
    CHUNK = 240  # samples: 5 ms

    def __init__(self, work):
        self.dir = os.path.join(work, "pulse")
        os.makedirs(self.dir)
        socket = os.path.join(self.dir, "native")
        # Its own home and runtime folders, so it reads and writes nothing of the machine's.
        own = dict(os.environ, HOME=self.dir, XDG_RUNTIME_DIR=self.dir, XDG_CONFIG_HOME=self.dir)
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--system=no", "-L", f"module-null-sink sink_name=pelmora_null rate={self.RATE}",
             "-L", f"module-native-protocol-unix auth-anonymous=1 socket={socket}"],
            env=own, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = {"PULSE_SERVER": "unix:" + socket, "SDL_AUDIODRIVER": "pulseaudio"}
        end = time.monotonic() + 10
        while subprocess.run(["pactl", "info"], env=dict(own, **self.env), capture_output=True).returncode:
            if time.monotonic() > end or self.process.poll() is not None:
                raise RuntimeError("the sound server did not start")
            time.sleep(0.1)
        self.own = own
        self.monitor = None

    # The monitor is read only while clicks are timed: reading it costs the
    # server a stream of its own, which the idle figures must not carry.
    def listen(self):
        self.chunks = []  # (monotonic time it came, index of its first loud sample or -1, length)
        self.monitor = subprocess.Popen(
            ["parec", "--device=pelmora_null.monitor", "--raw", "--format=s16le", "--channels=1",
             f"--rate={self.RATE}", "--latency-msec=5"],
            env=dict(self.own, **self.env), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        threading.Thread(target=self._read, args=(self.monitor, self.chunks), daemon=True).start()

    def stop_listening(self):
        if self.monitor:
            self.monitor.terminate()
            self.monitor.wait()
            self.monitor = None

    @staticmethod
    def _read(monitor, chunks):
        size = SoundServer.CHUNK * 2
        while True:
            data = monitor.stdout.read(size)
            came = time.monotonic()
            if not data:
                return
            samples = memoryview(data[:len(data) // 2 * 2]).cast("h")
            first = -1
            if max(samples) > 64 or min(samples) < -64:
                first = next(i for i, v in enumerate(samples) if abs(v) > 64)
            chunks.append((came, first, len(samples)))

    def first_sample_after(self, moment, timeout=2.0):
        """The moment the first loud sample after a moment reached the sink,
        as the chunk that held it came less the samples behind it."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for came, first, length in list(self.chunks):
                if first >= 0 and came > moment:
                    at = came - (length - first) / self.RATE
                    if at > moment:
                        return at
            time.sleep(0.02)
        return None

    def stop(self):
        self.stop_listening()
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Run:
    """One program in its own window, until stopped."""

    def __init__(self, argv, env):
        # On a loaded machine a window now and then never shows: one more try.
        for attempt in range(2):
            self.process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            self.wid = window_of(self.process.pid)
            if self.wid is not None:
                return
            self.stop()
            log(f"no window from {argv}" + (", once more" if attempt == 0 else ""))
        raise RuntimeError(f"no window from {argv}")

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def settle_app(run, page):
    """Closes the house interstitial, which shows a few seconds after the
    start, and goes to record page 1 if asked; returns the colour at the
    icon's centre, which tells the main menu from the record page."""
    if not wait_for_colour(run.wid, 100, 400, INTERSTITIAL, 15):
        raise RuntimeError("the interstitial did not show")
    press(run.wid, 560, 50)
    time.sleep(0.8)
    if page == "record":
        press(run.wid, 320, 780)
    time.sleep(1.5)
    return colour_at(run.wid, 320, 450)


def measure_cpu(pid, server_pid, seconds):
    before, server_before = cpu_ticks(pid), cpu_ticks(server_pid)
    started = time.monotonic()
    time.sleep(seconds)
    spent = time.monotonic() - started
    used, server_used = cpu_ticks(pid) - before, cpu_ticks(server_pid) - server_before
    return 100 * used / TICKS / spent, 100 * server_used / TICKS / spent


START_FLOORS = {"renderer": ["once"], "surface": ["once", "surface"]}
IDLE_FLOORS = {"wait": ["wait"], "present": ["present"], "present-surface": ["present", "surface"]}


def idle_round(case, args, env, server, apps, data):
    kind, label, page = case
    if kind == "floor":
        run = Run([args.floor] + IDLE_FLOORS[label], env)
        time.sleep(1.5)
        seen = None
    else:
        run = Run([apps[label], "--data-dir", data[label]], env)
        seen = settle_app(run, page)
    try:
        cpu, server_cpu = measure_cpu(run.process.pid, server.pid, args.seconds)
        if args.shots:
            name = f"{kind}-{label}-{page or 'floor'}.png".replace("/", "_")
            subprocess.run(["import", "-window", run.wid, os.path.join(args.shots, name)],
                           capture_output=True)
    finally:
        run.stop()
    return cpu, server_cpu, seen


# A point of the main menu and of record page 1 that no band holds: a press
# there only clicks.
QUIET_POINT = (320, 330)


def sound_idle_round(case, args, env, server, sound, apps, data):
    """App and sound server over 10 s from 3 s after a press."""
    kind, label, page = case
    if kind == "floor":
        run = Run([args.floor, "wait"], env)
        time.sleep(1.5)
        seen = None
    else:
        run = Run([apps[label], "--data-dir", data[label]], env)
        seen = settle_app(run, page)
    try:
        if kind != "floor":
            press(run.wid, *QUIET_POINT)
        time.sleep(3)
        cpu, sound_cpu = measure_cpu(run.process.pid, sound.process.pid, args.seconds)
    finally:
        run.stop()
    return cpu, sound_cpu, seen


def click_delays(label, args, env, sound, apps, data):
    """Press to the click's first sample, the device open and closed, in turns."""
    run = Run([apps[label], "--data-dir", data[label]], env)
    delays = {"open": [], "closed": []}
    sound.listen()
    try:
        settle_app(run, "menu")
        for _ in range(args.clicks):
            for state, after in (("closed", 3.5), ("open", 1.0)):
                time.sleep(after)
                moment = time.monotonic()
                press(run.wid, *QUIET_POINT)
                heard = sound.first_sample_after(moment)
                if heard is not None:
                    delays[state].append(1000 * (heard - moment))
    finally:
        sound.stop_listening()
        run.stop()
    return delays


def start_once(argv, env, probe_file):
    if os.path.exists(probe_file):
        os.remove(probe_file)
    launched = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        process.wait(30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    try:
        with open(probe_file) as f:
            presented = int(f.read())
    except (OSError, ValueError):
        raise RuntimeError(f"{argv[0]} presented nothing")
    return (presented - launched) / 1e6


def median(values):
    return statistics.median(values) if values else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--floor", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--app", action="append", required=True, metavar="LABEL=BIN")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--starts", type=int, default=21)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--shots")
    parser.add_argument("--skip-idle", action="store_true")
    parser.add_argument("--skip-start", action="store_true")
    parser.add_argument("--sound", action="store_true",
                        help="the figures with a sound server of the run's own")
    parser.add_argument("--clicks", type=int, default=7)
    args = parser.parse_args()
    apps = dict(a.split("=", 1) for a in args.app)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    work = tempfile.mkdtemp(prefix="pelmora-window-")
    server, display = start_display()
    try:
        # xdotool and import talk to the same display.
        os.environ["DISPLAY"] = display
        os.environ.pop("WAYLAND_DISPLAY", None)
        env = dict(os.environ, BROWSER="true")
        data = {label: os.path.join(work, "data-" + str(i)) for i, label in enumerate(apps)}
        result = {"display": "Xvfb 1280x1024x24", "seconds": args.seconds}

        if not args.skip_start:
            probe_file = os.path.join(work, "presented")
            probed = dict(env, LD_PRELOAD=os.path.abspath(args.probe), PELMORA_PROBE_FILE=probe_file)
            cases = [("floor/" + name, [args.floor] + argv) for name, argv in START_FLOORS.items()]
            cases += [
                (label, [path, "--data-dir", data[label]]) for label, path in apps.items()]
            times = {name: [] for name, _ in cases}
            for _ in range(3):  # warm the disk cache and the data folders
                for _, argv in cases:
                    start_once(argv, probed, probe_file)
            for _ in range(args.starts):
                random.shuffle(cases)
                for name, argv in cases:
                    times[name].append(start_once(argv, probed, probe_file))
            result["start_ms"] = {name: {"median": median(t), "runs": t} for name, t in times.items()}
            log("start medians:", {k: round(v["median"], 1) for k, v in result["start_ms"].items()})

        if not args.skip_idle:
            cases = [("floor", name, None) for name in IDLE_FLOORS]
            cases += [("app", label, page) for label in apps for page in ("menu", "record")]
            runs = {f"{k}/{l}/{p}" if p else f"{k}/{l}": [] for k, l, p in cases}
            for r in range(args.rounds):
                random.shuffle(cases)
                for case in cases:
                    key = f"{case[0]}/{case[1]}/{case[2]}" if case[2] else f"{case[0]}/{case[1]}"
                    cpu, server_cpu, seen = idle_round(case, args, env, server, apps, data)
                    runs[key].append({"cpu": cpu, "server_cpu": server_cpu, "colour": seen})
                    log(f"round {r + 1}: {key} {cpu:.2f} % (X server {server_cpu:.2f} %)")
            result["idle_cpu_percent"] = {
                key: {"median": median([v["cpu"] for v in values]),
                      "server_median": median([v["server_cpu"] for v in values]),
                      "runs": values} for key, values in runs.items()}
        if args.sound:
            sound = SoundServer(work)
            try:
                sound_env = dict(env, **sound.env)
                cases = [("floor", "wait", None)]
                cases += [("app", label, page) for label in apps for page in ("menu", "record")]
                runs = {f"{k}/{l}/{p}" if p else f"{k}/{l}": [] for k, l, p in cases}
                delays = {label: {"open": [], "closed": []} for label in apps}
                for r in range(args.rounds):
                    random.shuffle(cases)
                    for case in cases:
                        key = f"{case[0]}/{case[1]}/{case[2]}" if case[2] else f"{case[0]}/{case[1]}"
                        cpu, sound_cpu, seen = sound_idle_round(case, args, sound_env, server, sound,
                                                                apps, data)
                        runs[key].append({"cpu": cpu, "sound_server_cpu": sound_cpu,
                                          "together": cpu + sound_cpu, "colour": seen})
                        log(f"round {r + 1}, sound server: {key} {cpu:.2f} % + server {sound_cpu:.2f} %")
                    for label in apps:
                        got = click_delays(label, args, sound_env, sound, apps, data)
                        for state in got:
                            delays[label][state] += got[state]
                        log(f"round {r + 1}: {label} press to click, ms: {got}")
                result["sound_server"] = "PulseAudio, null sink at 48 kHz, its own socket"
                result["sound_idle_cpu_percent"] = {
                    key: {"median": median([v["cpu"] for v in values]),
                          "sound_server_median": median([v["sound_server_cpu"] for v in values]),
                          "together_median": median([v["together"] for v in values]),
                          "runs": values} for key, values in runs.items()}
                result["press_to_click_ms"] = {
                    label: {state: {"median": median(v), "max": max(v) if v else None, "runs": v}
                            for state, v in got.items()} for label, got in delays.items()}
            finally:
                sound.stop()
        print(json.dumps(result, indent=1))
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
