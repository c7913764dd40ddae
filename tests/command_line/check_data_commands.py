#!/usr/bin/env python3
"""Runs pelmora export-csv, backup and restore on data folders and checks what they do:
a CSV of ten years of training days reads back through Python's csv module, a hand-edited
history still exports as valid CSV, a table of bad backups is refused with the file left as
it was, a good backup is restored with the old file kept, restore after restore keeps every
file the save file was, the data folder's own files are never a target, files are no wider
than the umask and the save file allow, restore is refused while an app runs on the folder
(export and backup run beside it), and bad command lines exit 2.

Usage: check_data_commands.py PELMORA_BINARY
"""

import csv
import datetime
import fcntl
import io
import os
import pathlib
import subprocess
import sys
import tempfile
import time

failures = []


def check(ok, what, detail=""):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what + (f"\n    {detail}" if detail else ""))


def text_of(path):
    """The file's text, or None when there is none."""
    try:
        return path.read_text()
    except OSError:
        return None


def history_file(days, first=datetime.date(2016, 3, 1), hostile=()):
    """A save file as the app leaves it after `days` training days, one a day; `hostile`
    replaces lines of the history by hand-edited ones."""
    dates, reps = ["[Date]"], ["[Dailytotal]"]
    for i in range(days):
        day = first + datetime.timedelta(days=i)
        dates.append(f"{i}={day.day}/{day.month}/{day.year}")
        reps.append(f"{i}={30 + i % 90}")
    for section, index, value in hostile:
        (dates if section == "Date" else reps)[index + 1] = f"{index}={value}"
    top = ["[save1]", "Firsttime=0", "Progress=232", f"Day={days}", "Total=0", "Nextworkout=45000"]
    return "\n".join(top + [""] + dates + [""] + reps) + "\n"


class Runner:
    def __init__(self, binary, folder):
        self.binary, self.folder = binary, folder
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env["HOME"] = str(folder / "home")
        self.env["XDG_DATA_HOME"] = str(folder / "home" / "share")

    def run(self, *args):
        return subprocess.run([str(self.binary), *map(str, args)], capture_output=True, text=True,
                              env=self.env, cwd=self.folder, timeout=120)

    def data(self, name, text=None):
        folder = self.folder / name
        folder.mkdir(parents=True, exist_ok=True)
        if text is not None:
            (folder / "savedata.ini").write_bytes(text.encode())
        return folder


def check_csv_round_trip(r):
    data = r.data("ten-years", history_file(3650))
    out = r.folder / "ten-years.csv"
    run = r.run("export-csv", out, "--data-dir", data)
    check(run.returncode == 0, "export-csv of 3,650 days exits 0", run.stderr)
    raw = out.read_bytes()
    rows = list(csv.reader(io.StringIO(raw.decode(), newline="")))
    check(rows[0] == ["day", "date", "reps"], "the CSV starts with its header", rows[:1])
    body = rows[1:]
    expected = [[str(i), (datetime.date(2016, 3, 1) + datetime.timedelta(days=i)).isoformat(),
                 str(30 + i % 90)] for i in range(3650)]
    wrong = [(got, wanted) for got, wanted in zip(body, expected) if got != wanted]
    check(len(body) == 3650 and not wrong, "3,650 rows read back through the csv module: index, ISO date, reps",
          f"{len(body)} rows; first wrong: {wrong[:1]}")
    check(raw.count(b"\r\n") == 3651 and raw.count(b"\n") == 3651, "every line ends in CR LF")


def check_hostile_export(r):
    hostile = [("Date", 0, '1,2/3/2016'), ("Date", 1, '"noon", 5/3/2016'), ("Date", 2, 'None'),
               ("Dailytotal", 3, '12,5'), ("Dailytotal", 4, 'say "ten"'), ("Dailytotal", 5, '')]
    data = r.data("hostile", history_file(8, hostile=hostile))
    out = r.folder / "hostile.csv"
    run = r.run("export-csv", out, "--data-dir", data)
    check(run.returncode == 0, "export-csv of a hand-edited history exits 0", run.stderr)
    rows = list(csv.reader(io.StringIO(out.read_bytes().decode(), newline=""), strict=True))
    check(all(len(row) == 3 for row in rows) and len(rows) == 9,
          "the hand-edited history is valid CSV, three fields a row", rows)
    check([row[1] for row in rows[1:4]] == ["", "", ""], "dates that are not dates export empty", rows[1:4])
    check([row[2] for row in rows[4:7]] == ["", "", ""],
          "repetitions that are not a number export empty", rows[4:7])


def check_bad_backups(r):
    current = history_file(3)
    data = r.data("bad", current)
    (r.folder / "empty.ini").write_bytes(b"")
    (r.folder / "junk.ini").write_bytes(bytes(range(256)) * 4)
    (r.folder / "no_save1.ini").write_text("[Date]\n0=1/1/2026\n")
    with open(r.folder / "big.ini", "wb") as big:
        big.write(b"[save1]\n")
        big.truncate(50 * 1024 * 1024)
    (r.folder / "a_folder.ini").mkdir()
    cases = [("empty.ini", "it is empty"), ("junk.ini", "it is not a text file"),
             ("no_save1.ini", "it has no [save1] section"), ("big.ini", "larger than 16 MB"),
             ("a_folder.ini", "it is a folder"), ("missing.ini", "there is no such file")]
    for name, told in cases:
        run = r.run("restore", r.folder / name, "--data-dir", data)
        check(run.returncode == 1 and told in run.stderr and not run.stdout,
              f"restore of {name} exits 1 saying '{told}'", run.stderr)
        check((data / "savedata.ini").read_text() == current and not list(data.glob("savedata.ini.*")),
              f"after {name} the save file is as it was and nothing is kept beside it")


def check_good_restore(r):
    old = history_file(3)
    data = r.data("good", old)
    backup_source = r.data("source", history_file(40, first=datetime.date(2020, 1, 1)))
    backup = r.folder / "pelmora-backup.ini"
    run = r.run("backup", backup, "--data-dir", backup_source)
    check(run.returncode == 0 and backup.read_bytes() == (backup_source / "savedata.ini").read_bytes(),
          "backup copies the save file byte for byte", run.stderr)
    run = r.run("restore", backup, "--data-dir", data)
    check(run.returncode == 0 and "kept as:\nsavedata.ini.before-restore-1\n" in run.stdout,
          "restore exits 0 and says what it kept", run.stderr + run.stdout)
    check((data / "savedata.ini").read_bytes() == backup.read_bytes(), "the save file is the backup, byte for byte")
    check(text_of(data / "savedata.ini.before-restore-1") == old, "the replaced file is kept beside it")
    fresh = r.folder / "new-machine"
    run = r.run("restore", backup, "--data-dir", fresh)
    check(run.returncode == 0 and (fresh / "savedata.ini").read_bytes() == backup.read_bytes(),
          "restore into a folder that does not exist yet makes it", run.stderr)


def check_restores_keep_every_copy(r):
    """Restore after restore over ten years of training days: every file the save file was
    stays in the data folder, under a name of its own, and the unnumbered copy of earlier
    versions is left as it was."""
    ten_years = history_file(3650)
    data = r.data("many-restores", ten_years)
    (data / "savedata.ini.before-restore").write_text("[save1]\nDay=1\n")
    backups = []
    for n, days in enumerate((40, 7, 2)):
        backup = r.folder / f"restore-{n}.ini"
        backup.write_text(history_file(days, first=datetime.date(2021 + n, 1, 1)))
        backups.append(backup)
    for n, backup in enumerate(backups, start=1):
        run = r.run("restore", backup, "--data-dir", data)
        check(run.returncode == 0 and f"as:\nsavedata.ini.before-restore-{n}\n" in run.stdout,
              f"restore {n} exits 0 and names the copy it kept", run.stderr + run.stdout)
    kept = {p.name: p.read_text() for p in data.glob("savedata.ini.before-restore*")}
    wanted = {"savedata.ini.before-restore": "[save1]\nDay=1\n",
              "savedata.ini.before-restore-1": ten_years,
              "savedata.ini.before-restore-2": backups[0].read_text(),
              "savedata.ini.before-restore-3": backups[1].read_text()}
    check(kept == wanted, "every file the save file was is kept, the ten years among them",
          sorted((name, len(text)) for name, text in kept.items()))


def check_own_files_are_never_targets(r):
    """export-csv and backup refuse to write the data folder's own files, also when FILE
    reaches one through a link, a hard link or another path to the folder."""
    data = r.data("own-files", history_file(30))
    outside = r.folder / "synced"
    outside.mkdir()
    (outside / "pelmora.ini").write_text(history_file(12))
    linked = r.data("own-files-linked")
    (linked / "savedata.ini").symlink_to(outside / "pelmora.ini")
    for name, text in (("savedata.ini.before-restore-1", "[save1]\nDay=1\n"), ("pelmora.lock", ""),
                       ("reminders.jsonl", "{}\n"), ("outbox.jsonl", "{}\n"),
                       ("savedata.ini.before-restore", "[save1]\nDay=2\n")):
        (data / name).write_text(text)
    (r.folder / "link-to-save.ini").symlink_to(data / "savedata.ini")
    os.link(data / "savedata.ini", r.folder / "hard-link-to-save.ini")
    (r.folder / "folder-link").symlink_to(data)
    targets = [(data, data / "savedata.ini"), (data, data / "savedata.ini.before-restore-1"),
               (data, data / "savedata.ini.before-restore"), (data, data / "savedata.ini.before-restore-7"),
               (data, data / "pelmora.lock"), (data, data / "reminders.jsonl"), (data, data / "outbox.jsonl"),
               (data, data / "savedata.ini.tmp-Ab3dEf9h"), (data, r.folder / "link-to-save.ini"),
               (data, r.folder / "hard-link-to-save.ini"), (data, r.folder / "folder-link" / "savedata.ini"),
               (data, data / ".." / data.name / "savedata.ini"), (linked, outside / "pelmora.ini"),
               (linked, linked / "savedata.ini")]
    before = {p: p.read_bytes() for folder in (data, linked, outside) for p in folder.iterdir() if p.is_file()}
    for folder, target in targets:
        for command in ("export-csv", "backup"):
            run = r.run(command, target, "--data-dir", folder)
            check(run.returncode == 1 and "keeps for itself" in run.stderr and not run.stdout,
                  f"{command} {target.relative_to(r.folder)} is refused", f"{run.returncode}: {run.stderr}")
    after = {p: p.read_bytes() for folder in (data, linked, outside) for p in folder.iterdir() if p.is_file()}
    check(after == before, "every file of the data folders is as it was")
    run = r.run("export-csv", data / "history.csv", "--data-dir", data)
    check(run.returncode == 0, "a file of the user's own in the data folder may be written", run.stderr)


def check_umask(r):
    """Under umask 077 every file the app makes is the user's alone; a copy of the save file
    is no wider than the save file, whatever the umask."""
    private = lambda: os.umask(0o077)
    def mode(path):
        return oct(path.stat().st_mode & 0o777) if path.exists() else "missing"
    def run(*args, umask=private):
        return subprocess.run([str(r.binary), *map(str, args)], capture_output=True, text=True,
                              env=r.env, cwd=r.folder, timeout=120, preexec_fn=umask)
    fresh = r.folder / "umask-fresh"
    script = r.folder / "umask.script"
    script.write_text("frames 20\npress 320 850\nframes 2\npress 500 430\nframes 2\n")
    done = run("--headless", "--data-dir", fresh, "--script", script, "--now", "2026-03-05T21:30:00", "--seed", "1")
    check(done.returncode == 0 and mode(fresh / "savedata.ini") == "0o600",
          "under umask 077 a new save file is 600", f"{done.stderr} {mode(fresh / 'savedata.ini')}")
    data = r.data("umask", history_file(5))
    os.chmod(data / "savedata.ini", 0o644)
    backup = r.folder / "umask-backup.ini"
    csv_file = r.folder / "umask.csv"
    run("backup", backup, "--data-dir", data)
    run("export-csv", csv_file, "--data-dir", data)
    run("restore", backup, "--data-dir", data)
    made = [backup, csv_file, data / "savedata.ini.before-restore-1"]
    check([mode(p) for p in made] == ["0o600"] * 3,
          "under umask 077 the backup, the CSV and the kept copy are 600", [mode(p) for p in made])
    check(mode(data / "savedata.ini") == "0o644", "a restore keeps the save file's own permissions")
    os.chmod(data / "savedata.ini", 0o600)
    wide = lambda: os.umask(0o022)
    copies = [r.folder / "umask-backup-2.ini", r.folder / "umask-2.csv"]
    run("backup", copies[0], "--data-dir", data, umask=wide)
    run("export-csv", copies[1], "--data-dir", data, umask=wide)
    run("restore", backup, "--data-dir", data, umask=wide)
    copies.append(data / "savedata.ini.before-restore-2")
    check([mode(p) for p in copies] == ["0o600"] * 3,
          "copies of a save file of 600 are 600 under umask 022", [mode(p) for p in copies])


def check_beside_a_running_app(r):
    data = r.data("running", history_file(5))
    before = (data / "savedata.ini").read_bytes()
    script = r.folder / "long.script"
    script.write_text("frames 2000000000\n")
    app = subprocess.Popen([str(r.binary), "--headless", "--data-dir", str(data), "--script", str(script),
                            "--now", "2026-03-05T21:30:00", "--seed", "1"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=r.env)
    try:
        held = False
        for _ in range(200):
            lock = data / "pelmora.lock"
            if lock.exists():
                with open(lock) as f:
                    try:
                        fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
                        fcntl.flock(f, fcntl.LOCK_UN)
                    except BlockingIOError:
                        held = True
            if held:
                break
            time.sleep(0.05)
        check(held, "a headless app holds the data folder")
        backup = r.folder / "beside.ini"
        run = r.run("restore", r.folder / "pelmora-backup.ini", "--data-dir", data)
        check(run.returncode == 1 and "already running on the data folder" in run.stderr,
              "restore is refused while the app runs on the folder", run.stderr)
        check((data / "savedata.ini").read_bytes() == before, "and the save file is as it was")
        run = r.run("backup", backup, "--data-dir", data)
        check(run.returncode == 0 and backup.read_bytes() == before, "backup runs beside the app", run.stderr)
        run = r.run("export-csv", r.folder / "beside.csv", "--data-dir", data)
        check(run.returncode == 0, "export-csv runs beside the app", run.stderr)
    finally:
        app.kill()
        app.wait()


def check_refusals_and_bad_arguments(r):
    empty = r.data("empty-folder")
    for command in ("export-csv", "backup"):
        run = r.run(command, r.folder / "x", "--data-dir", empty)
        check(run.returncode == 1 and "there is no save file" in run.stderr,
              f"{command} of a folder without a save file exits 1 saying so", run.stderr)
        run = r.run(command, r.folder / "x", "--data-dir", r.folder / "nowhere")
        check(run.returncode == 1 and not (r.folder / "nowhere").exists(),
              f"{command} of a folder that does not exist exits 1 and makes none", run.stderr)
    run = r.run("backup", r.folder / "a_folder.ini", "--data-dir", r.data("good"))
    check(run.returncode == 1 and "could not be written" in run.stderr, "a backup over a folder exits 1", run.stderr)
    bad = [("restore",), ("export-csv", "a.csv", "b.csv"), ("backup", "a.ini", "--data-dir", ""),
           ("backup", ""), ("restore", "a.ini", "--now", "2026-03-05T21:30:00"),
           ("export-csv", "a.csv", "--headless"), ("backup", "a.ini", "--frobnicate")]
    for args in bad:
        run = r.run(*args)
        check(run.returncode == 2 and run.stderr.startswith("pelmora: ") and not run.stdout,
              f"pelmora {' '.join(args)} exits 2 with a message", f"{run.returncode}: {run.stderr}")
    check(not (r.folder / "home").exists(), "no command made the default data folder")


def main():
    binary = pathlib.Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory(prefix="pelmora-data-commands-") as temporary:
        r = Runner(binary, pathlib.Path(temporary))
        for phase in (check_csv_round_trip, check_hostile_export, check_bad_backups, check_good_restore,
                      check_restores_keep_every_copy, check_own_files_are_never_targets, check_umask,
                      check_beside_a_running_app, check_refusals_and_bad_arguments):
            phase(r)
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main())
