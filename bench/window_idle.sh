#!/usr/bin/env bash
# Measures talvero-window while nothing happens, on a private X server: the processor time of
# all the window's threads (from the scheduler's own count, in nanoseconds) and their wake-ups,
# over IDLE seconds, in three states: the sample menu waiting for a key (the cursor hidden,
# nothing blinks), a screen with blinking text, and the shell's prompt with its blinking cursor.
#
#   bench/window_idle.sh BIN-FOLDER [IDLE-SECONDS]     (default: 20 seconds)
#
# The goal: under 0.05 % of a core where nothing blinks; a blink costs one wake-up and one
# request to the display with the cells that blink, at the PC's rate (text 4.4 times a second,
# the cursor 8.8). The bare wake-up is the floor: the last line measures a process that only
# sleeps in poll() at the cursor's rate. Needs Xvfb, xwd and ImageMagick's convert.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=$(cd "${1:?the folder of the built programs}" && pwd)
IDLE=${2:-20}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talvero-window-idle.XXXXXX")
export XDG_STATE_HOME="$WORK/state" LANG=C.UTF-8 LC_ALL=C.UTF-8
source "$HERE/../tests/e2e/window_xvfb.bash"
trap 'kill "${WINDOW_PID:-}" 2>/dev/null || true; stop_xvfb; rm -rf "$WORK"' EXIT
start_xvfb

# The processor nanoseconds and the wake-ups of all threads of process $1 so far.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { print s }'; }
wakeups() {
  cat /proc/"$1"/task/*/status | awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { s += $2 } END { print s }'
}

# measure NAME: the window started last, after it has settled.
measure() {
  sleep 3
  local c0 w0 c1 w1
  c0=$(cpu_ns "$WINDOW_PID") w0=$(wakeups "$WINDOW_PID")
  sleep "$IDLE"
  c1=$(cpu_ns "$WINDOW_PID") w1=$(wakeups "$WINDOW_PID")
  awk -v name="$1" -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v s="$IDLE" 'BEGIN {
    printf "%-34s %8.4f %% of a core  %6.1f wake-ups a second\n", name, c / (s * 1e9) * 100, w / s }'
  kill "$WINDOW_PID"
  wait "$WINDOW_PID" 2>/dev/null || true
}

echo "== talvero-window idle over $IDLE seconds"
mkdir "$WORK/drive"
"$BIN/talvero-demo" "$WORK/drive" >/dev/null
start_window "$WORK/drive"
measure "the sample menu, waiting for a key"

printf '#!/bin/sh\nprintf "\\033[2J\\033[?25l\\033[12;30H\\033[5;93mBLINKING TEXT"\nexec sleep 3600\n' >"$WORK/blink.sh"
chmod +x "$WORK/blink.sh"
start_window "$WORK" -- "$WORK/blink.sh"
measure "blinking text, the cursor hidden"

mkdir "$WORK/empty"
start_window "$WORK/empty" -- "$BIN/talvero-shell"
measure "the shell's prompt (a blinking cursor)"

# The floor on this machine: the wake-ups alone, at the cursor's rate, and nothing done.
perl -e 'select(undef, undef, undef, 0.114) while 1' &
WINDOW_PID=$!
measure "(floor) a bare sleep of 114 ms, repeated"
