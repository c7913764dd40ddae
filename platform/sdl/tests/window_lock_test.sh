#!/bin/bash
# The window on a data folder it cannot take, under a virtual X display:
#  1. The folder is held by another (flock on its pelmora.lock): the app says
#     so in a message box, and a SIGTERM ends it while the box is open.
#  2. pelmora.lock is a folder, so no lock can be taken: the app never opens
#     its window, says why in a message box and on standard error, and a
#     SIGTERM ends it the same way.
# Usage (under xvfb-run): window_lock_test.sh build/pelmora
set -u
app=$1
work=$(mktemp -d)
holder=
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null
    [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "$1"
    [ -f "$work/err" ] && cat "$work/err"
    exit 1
}

# Starts the app, waits for its message box and ends it with SIGTERM.
box_ends_on_sigterm() {
    PELMORA_LOG_FRAMES=1 SDL_AUDIODRIVER=dummy "$app" --data-dir "$work/data" 2>"$work/err" >/dev/null &
    pid=$!
    local box=
    for _ in $(seq 100); do
        kill -0 $pid 2>/dev/null || { wait $pid; fail "the app ended with status $? before showing a box"; }
        # SDL names its message box only by _NET_WM_NAME, which --name misses.
        for w in $(xdotool search --maxdepth 1 --onlyvisible '' 2>/dev/null); do
            [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Pelmora ] && box=$w
        done
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no message box appeared"
    sleep 0.3
    grep -q "pelmora: frame" "$work/err" && fail "the app ran its frames on a folder it does not hold"
    kill -TERM $pid
    for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && fail "the message box did not end within 5 s of a SIGTERM"
    wait $pid
    pid=
}

# 1. Held by another.
mkdir -p "$work/data"
flock -n --no-fork "$work/data/pelmora.lock" sleep 120 >/dev/null 2>&1 &
holder=$!
for _ in $(seq 50); do [ -e "$work/data/pelmora.lock" ] && break; sleep 0.1; done
sleep 0.2
box_ends_on_sigterm
grep -q "already running on the data folder" "$work/err" || fail "the app did not say the folder is held"
kill "$holder"
wait "$holder" 2>/dev/null
holder=

# 2. A lock that cannot be taken.
rm -rf "$work/data"
mkdir -p "$work/data/pelmora.lock"
box_ends_on_sigterm
grep -q "pelmora.lock is a folder" "$work/err" || fail "the app did not name the cause"
grep -q "running without" "$work/err" && fail "the app ran without the folder's lock"
[ -e "$work/data/savedata.ini" ] && fail "the app wrote a save file on a folder it does not hold"
echo "ok"
