#!/usr/bin/env python3
"""Runs the pelmora binary on command lines and script files that are bad
input, on a script piped through a FIFO and with its output going to a full
disk, and checks the exit status and what standard error says.

Usage: check_command_line.py PELMORA_BINARY

A run refused as bad input exits 2, names what is wrong on standard error,
prints nothing on standard output and creates no data folder.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading

NOW = ["--now", "2026-03-05T21:30:00"]


def cases(binary, folder):
    script = folder / "menu.script"
    script.write_text("frames 1\ndump\n")
    data = str(folder / "data")
    headless = ["--headless", "--data-dir", data, "--seed", "1"]
    with_script = headless + ["--script", str(script)]
    # The binary's first pages: the whole of a sanitizer build is past the
    # most a script may hold, and that limit is told before any line is read.
    binary_start = folder / "binary.start"
    binary_start.write_bytes(pathlib.Path(binary).read_bytes()[:4096])
    # (what is given, arguments, texts standard error must hold)
    return [
        ("a folder as the script", headless + NOW + ["--script", str(folder)],
         [f"cannot read the script '{folder}': it is a folder"]),
        ("a missing script", headless + NOW + ["--script", str(folder / "none.script")],
         ["cannot read the script", "No such file or directory"]),
        # The kernel refuses to read address 0 of the process's own memory.
        ("a script that fails as it is read", headless + NOW + ["--script", "/proc/self/mem"],
         ["cannot read the script '/proc/self/mem'", "Input/output error"]),
        ("a device that never ends", headless + NOW + ["--script", "/dev/zero"],
         ["cannot read the script '/dev/zero'", "more than 64 MiB"]),
        ("a binary file as the script", headless + NOW + ["--script", str(binary_start)],
         ["script line 1 '\\x7FELF", "holds a NUL byte"]),
        ("a year with a sign", with_script + ["--now", "+026-03-05T21:30:00"],
         ["--now takes a local time YYYY-MM-DDTHH:MM:SS, not '+026-03-05T21:30:00'"]),
        ("a year with a blank", with_script + ["--now", " 026-03-05T21:30:00"],
         ["not ' 026-03-05T21:30:00'"]),
        ("an empty --now", with_script + ["--now", ""],
         ["--now takes a local time YYYY-MM-DDTHH:MM:SS, not ''"]),
        ("an empty --script", headless + NOW + ["--script", ""],
         ["--script takes a file"]),
        ("an empty --data-dir, headless",
         ["--headless", "--data-dir", "", "--script", str(script)] + NOW,
         ["--data-dir takes a folder, not an empty name"]),
        # Without the check the desktop would quietly use the user's own folder.
        ("an empty --data-dir, desktop", ["--data-dir", ""],
         ["--data-dir takes a folder, not an empty name"]),
    ]


def clean_environment(folder):
    # No display and a home of our own, so no run can reach a real user's files.
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["HOME"] = str(folder / "home")
    env["XDG_DATA_HOME"] = str(folder / "home" / ".local" / "share")
    return env


def check_refused(binary, folder, env):
    failures = []
    for what, args, wanted in cases(binary, folder):
        run = subprocess.run([str(binary)] + args, stdin=subprocess.DEVNULL, capture_output=True,
                             env=env, cwd=folder, timeout=120)
        stderr = run.stderr.decode("utf-8", "replace")
        problems = []
        if run.returncode != 2:
            problems.append(f"exit status {run.returncode}, expected 2")
        problems += [f"standard error lacks {text!r}" for text in wanted if text not in stderr]
        if run.stdout:
            problems.append("printed on standard output")
        if (folder / "data").exists():
            problems.append("created the data folder")
            shutil.rmtree(folder / "data")
        if problems:
            failures.append(f"{what}: {' '.join(args)}\n    " + "\n    ".join(problems) +
                            f"\n    standard error: {stderr.strip()}")
    return failures


def check_fifo(binary, folder, env):
    """A script piped through a FIFO is read to its end like any pipe."""
    fifo = folder / "script.fifo"
    os.mkfifo(fifo)

    def write():
        with open(fifo, "w") as pipe:
            pipe.write("frames 2\n")
            pipe.flush()
            pipe.write("dump\n")

    # A daemon, so a run that never opens the FIFO cannot keep the check waiting.
    writer = threading.Thread(target=write, daemon=True)
    writer.start()
    run = subprocess.run([str(binary), "--headless", "--data-dir", str(folder / "fifo-data"),
                          "--script", str(fifo), "--seed", "1"] + NOW,
                         stdin=subprocess.DEVNULL, capture_output=True, env=env, cwd=folder,
                         timeout=120)
    writer.join(timeout=10)
    stdout = run.stdout.decode("utf-8", "replace")
    if run.returncode != 0 or '"frame":2,"event":"dump"' not in stdout:
        return [f"a script through a FIFO: exit status {run.returncode}\n"
                f"    standard output: {stdout[-300:]}\n"
                f"    standard error: {run.stderr.decode('utf-8', 'replace').strip()}"]
    return []


def check_output_lost(binary, folder, env):
    """A run whose events cannot be written does not say it ended well."""
    script = folder / "menu.script"
    with open("/dev/full", "w") as full:
        run = subprocess.run([str(binary), "--headless", "--data-dir", str(folder / "full-data"),
                              "--script", str(script), "--seed", "1"] + NOW,
                             stdin=subprocess.DEVNULL, stdout=full, stderr=subprocess.PIPE,
                             env=env, cwd=folder, timeout=120)
    stderr = run.stderr.decode("utf-8", "replace")
    wanted = "the events could not all be written to standard output"
    if run.returncode != 1 or wanted not in stderr:
        return [f"events written to /dev/full: exit status {run.returncode}, expected 1 "
                f"and {wanted!r}\n    standard error: {stderr.strip()}"]
    return []


def main():
    binary = pathlib.Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory(prefix="pelmora-command-line-") as temporary:
        folder = pathlib.Path(temporary)
        env = clean_environment(folder)
        failures = (check_refused(binary, folder, env) + check_fifo(binary, folder, env) +
                    check_output_lost(binary, folder, env))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
