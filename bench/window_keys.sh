#!/usr/bin/env bash
# F6 -> help box in talvero-window, to the tenth of a millisecond: the window writes a trace when
# TALVERO_WINDOW_TRACE names a file (each key event it handles, each piece of the child's output
# it takes, each picture it sends to the display, on the steady clock in nanoseconds), and the
# time of a press is from the key event to the last picture sent before the next press, where
# output came between (the sample menu changes nothing else while it waits: no cursor, no blink,
# the clock once a minute, which the median passes over). Each F6 shows the box, the next one
# hides it again; both are reported. On a private X server, the keys sent by xdotool. Given two
# builds, each round runs one window of each, the order turning round by round.
#
#   bench/window_keys.sh [OLD-BIN-FOLDER] BIN-FOLDER [ROUNDS] [PRESSES-A-ROUND]
#                                                        (defaults: 7 rounds of 8 presses)
#
# Both builds need the trace (a build from before it shows "no trace"). Needs Xvfb, xdotool and
# python3.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
bins=()
while [ $# -gt 0 ] && [ -d "$1" ]; do bins+=("$(cd "$1" && pwd)"); shift; done
[ ${#bins[@]} -ge 1 ] || { echo "usage: $0 [OLD-BIN] BIN [ROUNDS] [PRESSES]" >&2; exit 2; }
ROUNDS=${1:-7}
PRESSES=${2:-8}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talvero-window-keys.XXXXXX")
export XDG_STATE_HOME="$WORK/state" LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color
source "$HERE/../tests/e2e/window_xvfb.bash"
trap 'kill "${WINDOW_PID:-}" 2>/dev/null || true; stop_xvfb; rm -rf "$WORK"' EXIT
start_xvfb
DRIVE="$WORK/drive"
mkdir -p "$DRIVE"
"${bins[${#bins[@]} - 1]}/talvero-demo" --sample "$DRIVE" >/dev/null

# lines FILE: the number of lines of the trace so far.
lines() { [ -f "$1" ] && wc -l <"$1" || echo 0; }
# presses BIN TRACE: one window of the sample menu, PRESSES presses of F6 once it has settled.
presses() {
  local trace=$2 i n before
  rm -f "$trace"
  BIN=$1 TALVERO_WINDOW_TRACE=$trace start_window "$DRIVE" -- "$1/talvero"
  # Settled: a picture has been sent and nothing more comes for half a second.
  before=-1
  for _ in $(seq 100); do
    sleep 0.5
    kill -0 "$WINDOW_PID" 2>/dev/null || { echo "the menu's window ended:" >&2; cat "$WORK/window.log" >&2; exit 1; }
    n=$(lines "$trace")
    [ "$n" -gt 0 ] && [ "$n" = "$before" ] && break
    before=$n
  done
  [ "$(lines "$trace")" -gt 0 ] || { echo "no trace from $1/talvero-window (built before it?)" >&2; exit 1; }
  for ((i = 0; i < PRESSES; i++)); do
    xdotool key F6
    # The answer's picture: the trace grows by a key, an output and a frame at least.
    before=$(lines "$trace")
    for _ in $(seq 200); do
      sleep 0.02
      grep -q frame <(tail -n +"$((before + 1))" "$trace") 2>/dev/null && break
    done
    sleep 0.25
  done
  kill "$WINDOW_PID"
  wait "$WINDOW_PID" 2>/dev/null || true
  WINDOW_PID=
}

names=()
for i in "${!bins[@]}"; do names+=("window$i"); done
for ((r = 0; r < ROUNDS; r++)); do
  order=("${names[@]:r % ${#names[@]}}" "${names[@]:0:r % ${#names[@]}}")
  for name in "${order[@]}"; do
    presses "${bins[${name#window}]}" "$WORK/trace.$name.$r"
  done
done

python3 - "$WORK" "$ROUNDS" "${bins[@]}" <<'PY'
import glob, statistics, sys
work, rounds, bins = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
print(f"F6 -> help box in the window: key event to the picture sent, median of {rounds} rounds' presses")
print("| window | shown ms | hidden ms | presses |")
print("|---|---|---|---|")
for i, b in enumerate(bins):
    shown, hidden = [], []
    for path in sorted(glob.glob(f"{work}/trace.window{i}.*")):
        events = [line.split() for line in open(path)]
        keys = [k for k, e in enumerate(events) if e[1] == "key"]
        for n, k in enumerate(keys):
            end = keys[n + 1] if n + 1 < len(keys) else len(events)
            after = events[k + 1:end]
            outputs = [j for j, e in enumerate(after) if e[1] == "output"]
            frames = [int(e[0]) for j, e in enumerate(after) if e[1] == "frame" and outputs and j > outputs[0]]
            if frames:
                (shown if n % 2 == 0 else hidden).append((frames[-1] - int(events[k][0])) / 1e6)
    med = lambda v: f"{statistics.median(v):.2f}" if v else "-"
    print(f"| talvero-window ({b}) | {med(shown)} | {med(hidden)} | {len(shown) + len(hidden)} |")
PY
