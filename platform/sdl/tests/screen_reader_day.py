#!/usr/bin/python3
"""A first training day in the real window played as a screen reader plays
it: through the window's accessibility tree on AT-SPI alone, by the names of
its objects and their actions, with no key and no pointer. On the way it
keeps each screen's tree as a screen reader reads it, checks that focus
events follow Tab (onto the app bar's History too), and that the rest's last
seconds are announced; then it goes on through the record pages, whose rows
are a table, the history view with its chart's table, the settings and the
reset question.

The window runs with PELMORA_LOG_FRAMES, whose log tells which screens are
live: an action waits until the screen it opens is armed, as a user would.

Usage (Debian's /usr/bin/python3, on the session and display the window
uses): screen_reader_day.py LOG TREES
"""
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

log_path, trees_path = sys.argv[1], sys.argv[2]
failures = []


def fail(what):
    print("FAIL:", what)
    failures.append(what)


def pump(seconds=0.0):
    """Lets AT-SPI's events in, for at least this long."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


events = []


def on_event(event):
    try:
        role, name = event.source.getRoleName(), event.source.name
    except Exception:  # a source gone by the time its event is read
        role, name = "?", "?"
    data = event.any_data if isinstance(event.any_data, str) else None
    events.append((event.type, role, name, event.detail1, data))


pyatspi.Registry.registerEventListener(
    on_event, "object:state-changed:focused", "object:text-changed:insert")


# --- the window's frames, from its log

def log_lines():
    """The log's whole lines: the window may be writing the last one."""
    with open(log_path, errors="replace") as log:
        return log.read().split("\n")[:-1]


def frame_lines(lines):
    frames = [line.split()[2:] for line in lines if line.startswith("pelmora: frame ")]
    return [f for f in frames if f and f[0].isdigit()]


def last_frame():
    frames = frame_lines(log_lines())
    return int(frames[-1][0]) if frames else 0


def wait_armed(mark, kind, what, seconds=30):
    """Waits until a frame logged after line MARK has KIND live, and 16
    frames more have run: the screen takes presses."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        lines = log_lines()
        first = next((int(f[0]) for f in frame_lines(lines[mark:]) if kind in f[1:]), None)
        if first is not None and last_frame() >= first + 16:
            pump(0.05)
            return True
        pump(0.05)
    raise SystemExit(f"no armed {kind} after {what}")


def live_kinds():
    frames = frame_lines(log_lines())
    return frames[-1][1:] if frames else []


# --- the tree

def find_application():
    for _ in range(300):
        desktop = pyatspi.Registry.getDesktop(0)
        found = [a for a in desktop if a is not None and a.name == "Pelmora"]
        if found:
            return found
        pump(0.05)
    raise SystemExit("no application named Pelmora on the accessibility bus")


def fresh(obj):
    Atspi.Accessible.clear_cache(obj)
    return obj


def states_of(obj):
    s = obj.getState()
    flags = []
    for name, state in (("focused", pyatspi.STATE_FOCUSED), ("focusable", pyatspi.STATE_FOCUSABLE),
                        ("selected", pyatspi.STATE_SELECTED), ("modal", pyatspi.STATE_MODAL)):
        if s.contains(state):
            flags.append(name)
    if not s.contains(pyatspi.STATE_SENSITIVE):
        flags.append("insensitive")
    if not s.contains(pyatspi.STATE_SHOWING):
        flags.append("hidden")
    return flags


def tree_lines(obj, depth=0, mask_numbers=False):
    role, name = obj.getRoleName(), obj.name
    if mask_numbers and role == "label" and name.isdigit():
        name = "<countdown>"
    # The record's dates follow the clock the day was played on.
    name = re.sub(r"\b\d{1,2}/\d{1,2}/\d{4}\b", "<date>", name)
    line = f"{'  ' * depth}{role} \"{name}\""
    if role == "entry":
        line += f" text=\"{obj.queryText().getText(0, -1)}\""
    if role == "table":
        table = obj.queryTable()
        line += f" rows={table.nRows} columns={table.nColumns}"
    try:
        action = obj.queryAction()
        line += " action=" + ",".join(action.getName(i) for i in range(action.nActions))
    except NotImplementedError:
        pass
    flags = states_of(obj)
    if flags:
        line += " [" + " ".join(flags) + "]"
    out = [line]
    for child in obj:
        out += tree_lines(child, depth + 1, mask_numbers)
    return out


def all_objects(obj):
    yield obj
    for child in obj:
        yield from all_objects(child)


def find(frame, name, roles=("push button", "entry")):
    for obj in all_objects(fresh(frame)):
        if obj.name == name and obj.getRoleName() in roles and \
                obj.getState().contains(pyatspi.STATE_SENSITIVE):
            return obj
    return None


def settled(read, tries=50):
    """What READ gives once it reads the tree whole: an object that went
    while it was being read (the screen moved on) makes it read again."""
    for _ in range(tries):
        try:
            return read()
        except GLib.GError:
            pump(0.05)
    return read()


def wait_for(what, test, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        got = settled(test)
        if got:
            return got
        pump(0.05)
    print("\n".join(settled(lambda: tree_lines(fresh(frame)))))
    raise SystemExit(f"timed out waiting for {what}")


kept = []


def keep(frame, screen):
    """The screen's tree as read now, kept under its screen's kind."""
    lines = settled(lambda: tree_lines(fresh(frame), mask_numbers=screen == "training_control_3"))
    kept.append(f"== {screen}")
    kept.extend(lines)
    with open(trees_path, "w") as out:
        out.write("\n".join(kept) + "\n")
    return lines


def act(frame, name, kind=None):
    """The action of the object named NAME; with KIND, waits until the
    screen it opens is armed."""
    mark = len(log_lines())
    target = wait_for(f"a button named {name!r}", lambda: find(frame, name))
    target.queryAction().doAction(0)
    if kind:
        wait_armed(mark, kind, f"the action of {name!r}")


def focused_names_since(start):
    return [e[2] for e in events[start:] if e[0] == "object:state-changed:focused" and e[3] == 1]


def told_since(start):
    return [e[4] for e in events[start:]
            if e[0] == "object:text-changed:insert" and e[1] == "notification"]


# --- the day

apps = find_application()
if len(apps) != 1:
    fail(f"{len(apps)} applications named Pelmora")
app = apps[0]
if app.childCount != 1 or app[0].getRole() != pyatspi.ROLE_FRAME or app[0].name != "Pelmora":
    fail("the application does not hold one frame named Pelmora")
frame = app[0]
# The window runs in English (the test's C locale): a screen reader reads
# each object's language from its locale.
locale = frame.get_object_locale()
if locale != "en":
    fail(f"the frame's locale is {locale!r}, not the app's language 'en'")

# The house advert shows a few seconds after the start, with the focus on its Close.
wait_for("the advert", lambda: find(frame, "Close advert"))
keep(frame, "interstitial")
act(frame, "Close advert")
wait_for("the main menu", lambda: find(frame, "Training") and not find(frame, "Close advert"))
keep(frame, "start_control")

# Focus events follow Tab and Shift+Tab.
# The focus the advert gave back is told before the keys go.
wait_for("the focus on Training", lambda: "Training" in focused_names_since(0))
pump(0.3)
window = subprocess.run(["xdotool", "search", "--name", "^Pelmora$"], capture_output=True,
                        text=True).stdout.split()
if window:
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], capture_output=True)
start = len(events)
for key in ("Tab", "Tab", "shift+Tab"):
    subprocess.run(["xdotool", "key", "--clearmodifiers", key])
    pump(0.3)
wait_for("three focus events", lambda: len(focused_names_since(start)) >= 3, 10)
if focused_names_since(start) != ["Full Version", "Record", "Full Version"]:
    fail(f"focus events after Tab, Tab, Shift+Tab: {focused_names_since(start)}")
if "focused" not in settled(lambda: states_of(find(frame, "Full Version"))):
    fail("the button the focus events named is not focused in the tree")

# The app bar stands before the screen in the cycle: back from the screen's
# first button is History, and Tab from there the screen's first again.
HISTORY = "History: progress, export, backup and restore"
start = len(events)
for key in ("shift+Tab", "shift+Tab", "Tab"):
    subprocess.run(["xdotool", "key", "--clearmodifiers", key])
    pump(0.3)
wait_for("three focus events", lambda: len(focused_names_since(start)) >= 3, 10)
if focused_names_since(start) != ["Training", HISTORY, "Training"]:
    fail(f"focus events after Shift+Tab, Shift+Tab, Tab: {focused_names_since(start)}")

act(frame, "Training", "training_control")
entry = wait_for("the placement question's field", lambda: find(frame, "How many sit-ups can you do without stopping?", ("entry",)) or
                 next((o for o in all_objects(fresh(frame)) if o.getRoleName() == "entry"), None))
keep(frame, "question")
entry.queryEditableText().setTextContents("10")
wait_for("10 in the field",
         lambda: next((o for o in all_objects(fresh(frame)) if o.getRoleName() == "entry"
                       and o.queryText().getText(0, -1) == "10"), None))
act(frame, "OK")
wait_for("the question answered", lambda: not any(o.getRoleName() == "entry" for o in all_objects(fresh(frame))))
pump(0.3)
keep(frame, "training_control")

act(frame, "Start Today", "training_control_2")
keep(frame, "training_control_2")
act(frame, "Tutorial", "tutorial_control_1")
keep(frame, "tutorial_control_1")
act(frame, "Done", "training_control_2")
act(frame, "Done", "training_control_3")
keep(frame, "training_control_3")
act(frame, "Continue", "training_control_2")
act(frame, "Done", "training_control_3")

# The second rest runs out by itself; its last seconds are told, then the set.
start = len(events)
mark = len(log_lines())
wait_armed(mark, "training_control_2", "the rest running out", 90)
told = told_since(start)
if told[-4:-1] != ["3", "2", "1"] or not told[-1].startswith("Set 3 of 3: "):
    fail(f"the rest's end was told as {told}")

act(frame, "Done", "training_control_4")
keep(frame, "training_control_4")
act(frame, "Just Right", "training_control_5")
keep(frame, "training_control_5")



def table_read(table):
    """A table as Orca reads it by the Table interface: its caption, its
    column headers and its rows of cells."""
    t = table.queryTable()
    caption = t.caption.name if t.caption is not None else None
    headers = [t.getColumnHeader(c).name for c in range(t.nColumns)]
    rows = [[t.getAccessibleAt(r, c).name for c in range(t.nColumns)] for r in range(t.nRows)]
    return caption, headers, rows


def the_table():
    tables = [o for o in all_objects(fresh(frame)) if o.getRoleName() == "table"]
    if len(tables) != 1:
        fail(f"{len(tables)} tables on the screen")
        return None
    return tables[0]


def date_masked(text):
    return re.sub(r"\b\d{1,2}/\d{1,2}/\d{4}\b", "<date>", text)


# On through the record pages, the history view, the settings and the reset
# question, which change nothing in the save file.
act(frame, "Continue", "record_control")
keep(frame, "record_control")
table = the_table()
if table is not None:
    caption, headers, rows = settled(lambda: table_read(table))
    if headers != ["Last 35 Training Days", "Reps Done"] or \
            [[date_masked(c) for c in row] for row in rows] != [["<date>", "10"]]:
        fail(f"the record page's table reads {caption!r} {headers} {rows}")
    cell = table.queryTable().getAccessibleAt(0, 1)
    try:
        header = cell.queryTableCell().columnHeaderCells
        if [h.name for h in header] != ["Reps Done"]:
            fail(f"the cell's column header is {[h.name for h in header]}")
    except NotImplementedError:
        fail("the record page's cells are not table cells")
for page in ("record_control2", "record_control3", "record_control4"):
    act(frame, "Next", page)
    keep(frame, page)
act(frame, "Continue", "start_control")
act(frame, HISTORY, "history_control")
keep(frame, "history_control")
table = the_table()
if table is not None:
    caption, headers, rows = settled(lambda: table_read(table))
    if headers != ["Training day", "Repetitions"] or \
            [[date_masked(c) for c in row] for row in rows] != [["<date>", "10"]] or \
            not caption or not caption.startswith("Repetitions per training day: 1 bar"):
        fail(f"the history's chart reads {caption!r} {headers} {rows}")
act(frame, "Back", "start_control")
act(frame, "Settings", "setting_control")
keep(frame, "setting_control")
act(frame, "Reset Everything", "reset_control")
keep(frame, "reset_control")
act(frame, "Main Menu", "start_control")

if failures:
    sys.exit(1)
print("ok")
