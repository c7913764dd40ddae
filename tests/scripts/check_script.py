#!/usr/bin/env python3
"""Runs one headless script through the pelmora binary and checks its output.

Usage: check_script.py PELMORA_BINARY NAME.script

See README.md beside this file for the directives a script can carry.
"""

import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

DEFAULT_ARGS = ["--now", "2026-03-05T21:30:00", "--seed", "1"]


def holds(actual, expected):
    """Whether actual holds every field of expected: objects by their keys,
    lists as an ordered subsequence, anything else by equality."""
    if isinstance(expected, dict):
        return isinstance(actual, dict) and all(
            key in actual and holds(actual[key], value) for key, value in expected.items())
    if isinstance(expected, list):
        if not isinstance(actual, list):
            return False
        rest = iter(actual)
        return all(any(holds(item, wanted) for item in rest) for wanted in expected)
    if isinstance(expected, bool) or isinstance(actual, bool):
        return type(expected) is type(actual) and expected == actual
    return actual == expected


def read_directives(script_text):
    directives = {"args": list(DEFAULT_ARGS), "expect": [], "expect-none": [],
                  "expect-exit": 0, "expect-stderr": [], "expect-save": [],
                  "input": "file", "data-dir": True, "same-save-as": []}
    for number, line in enumerate(script_text.splitlines(), 1):
        stripped = line.strip()
        if not stripped.startswith("#") or ":" not in stripped:
            continue
        name, _, value = stripped[1:].partition(":")
        name, value = name.strip(), value.strip()
        if name == "args":
            directives["args"] = value.split()
        elif name in ("expect", "expect-none"):
            try:
                directives[name].append((number, json.loads(value)))
            except json.JSONDecodeError as error:
                sys.exit(f"line {number}: '{name}' needs one JSON value: {error}")
        elif name == "expect-exit":
            directives[name] = int(value)
        elif name in ("expect-stderr", "expect-save"):
            directives[name].append(value)
        elif name == "input":
            directives[name] = value
        elif name == "data-dir":
            directives[name] = value != "none"
        elif name == "same-save-as":
            directives[name].append(value)
        elif name.startswith("expect"):
            sys.exit(f"line {number}: unknown directive '{name}'")
    return directives


def save_file_of(binary, script, temporary):
    """The savedata.ini that another script leaves, run as the checker runs it."""
    d = read_directives(script.read_text(encoding="utf-8"))
    data = pathlib.Path(temporary) / ("data-" + script.stem)
    fixture = script.with_suffix(".ini")
    if fixture.exists():
        data.mkdir()
        shutil.copy(fixture, data / "savedata.ini")
    subprocess.run([str(binary), "--headless", "--data-dir", str(data), "--script", str(script)]
                   + d["args"], capture_output=True, timeout=120, check=True)
    return (data / "savedata.ini").read_bytes()


def main():
    binary, script = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    text = script.read_text(encoding="utf-8")
    d = read_directives(text)
    failures = []

    with tempfile.TemporaryDirectory(prefix="pelmora-script-") as temporary:
        data = pathlib.Path(temporary) / "data"
        fixture = script.with_suffix(".ini")
        if fixture.exists():
            data.mkdir()
            shutil.copy(fixture, data / "savedata.ini")
        before = (data / "savedata.ini").read_bytes() if fixture.exists() else None

        command = [str(binary), "--headless"]
        if d["data-dir"]:
            command += ["--data-dir", str(data)]
        command += ["--script", "-" if d["input"] == "stdin" else str(script)] + d["args"]
        run = subprocess.run(command, input=text.encode() if d["input"] == "stdin" else None,
                             capture_output=True, timeout=120)
        stdout = run.stdout.decode("utf-8", "replace")
        stderr = run.stderr.decode("utf-8", "replace")

        if run.returncode != d["expect-exit"]:
            failures.append(f"exit status {run.returncode}, expected {d['expect-exit']}")
        for wanted in d["expect-stderr"]:
            if wanted not in stderr:
                failures.append(f"standard error lacks {wanted!r}")

        if run.returncode != 0:
            # A run that fails writes nothing at all.
            if stdout:
                failures.append("a failed run printed on standard output")
            if before is None and data.exists():
                failures.append("a failed run created the data folder")
            if before is not None and (data / "savedata.ini").read_bytes() != before:
                failures.append("a failed run changed the save file")

        events = []
        for number, line in enumerate(stdout.splitlines(), 1):
            try:
                event = json.loads(line)
            except json.JSONDecodeError as error:
                failures.append(f"output line {number} is not JSON ({error}): {line}")
                continue
            if not isinstance(event, dict) or list(event)[:2] != ["frame", "event"]:
                failures.append(f"output line {number} does not start with frame, event: {line}")
            events.append(event)

        position = 0
        for number, wanted in d["expect"]:
            found = next((i for i in range(position, len(events)) if holds(events[i], wanted)),
                         None)
            if found is None:
                failures.append(f"script line {number}: no output line after line {position} "
                                f"holds {json.dumps(wanted)}")
            else:
                position = found + 1
        for number, unwanted in d["expect-none"]:
            for i, event in enumerate(events, 1):
                if holds(event, unwanted):
                    failures.append(f"script line {number}: output line {i} holds "
                                    f"{json.dumps(unwanted)}")

        saved = (data / "savedata.ini").read_text("utf-8", "replace") \
            if (data / "savedata.ini").exists() else ""
        for wanted in d["expect-save"]:
            if wanted not in saved:
                failures.append(f"savedata.ini lacks {wanted!r}")
        for other in d["same-save-as"]:
            theirs = save_file_of(binary, script.parent / other, temporary)
            ours = (data / "savedata.ini").read_bytes() if (data / "savedata.ini").exists() else b""
            if ours != theirs:
                failures.append(f"savedata.ini differs from the one {other} leaves:\n"
                                f"{theirs.decode('utf-8', 'replace')}")

    if failures:
        print(f"{script.name}: ran {' '.join(command)}")
        for failure in failures:
            print("  " + failure)
        print("--- standard output ---\n" + stdout + "--- standard error ---\n" + stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
