#!/usr/bin/env bash
# Measures talvero-window against a plain pseudo-terminal on a private X server:
#  - TYPE of a 5 MB text file by the shell: from the command's start to the terminal's answer to
#    a cursor position question asked after it (talvero-typetime), which comes once the terminal
#    has taken the whole output; in the window and in a pseudo-terminal that a reader empties as
#    fast as it can (the floor of any terminal);
#  - F6 -> the help box on the sample menu: from the key sent to the first screenshot that shows a
#    change (screenshots take some milliseconds each: a coarse figure, for comparing builds).
# Given two builds, both windows are measured in the same rounds, the order turning each round.
#
#   bench/window_throughput.sh [OLD-BIN-FOLDER] BIN-FOLDER [ROUNDS]      (default: 7 rounds)
#
# Needs Xvfb, xwd, ImageMagick's convert, xdotool and python3.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
bins=()
while [ $# -gt 0 ] && [ -d "$1" ]; do bins+=("$(cd "$1" && pwd)"); shift; done
[ ${#bins[@]} -ge 1 ] || { echo "usage: $0 [OLD-BIN] BIN [ROUNDS]" >&2; exit 2; }
ROUNDS=${1:-7}
LAST=${bins[${#bins[@]} - 1]}
TYPETIME="$LAST/talvero-typetime"
[ -x "$TYPETIME" ] || { echo "build talvero-typetime first" >&2; exit 2; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talvero-window-throughput.XXXXXX")
export XDG_STATE_HOME="$WORK/state" LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color
source "$HERE/../tests/e2e/window_xvfb.bash"
trap 'kill "${WINDOW_PID:-}" 2>/dev/null || true; stop_xvfb; rm -rf "$WORK"' EXIT
start_xvfb

DRIVE="$WORK/drive"
mkdir -p "$DRIVE"
awk 'BEGIN { for (i = 0; i < 65536; i++) printf "line %06d: the PC shows its text in eighty columns, row by row %8d\r\n", i, i * 7 }' \
  >"$DRIVE/BIG.TXT"
"$LAST/talvero-demo" --sample "$DRIVE" >/dev/null
bytes=$(stat -c %s "$DRIVE/BIG.TXT")

type_pty() {  # the floor: a pseudo-terminal emptied as fast as a reader can
  python3 - "$TYPETIME" "$WORK/result" "$LAST/talvero-shell" "$DRIVE" <<'PY'
import os, pty, sys, fcntl, struct, termios
tool, result, shell, drive = sys.argv[1:]
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.chdir(drive)
    os.execv(tool, [tool, result, "--", shell, "-c", "TYPE BIG.TXT"])
tail = b""
while True:
    try:
        data = os.read(fd, 65536)
    except OSError:
        break
    if not data:
        break
    if b"\x1b[6n" in tail[-3:] + data:
        os.write(fd, b"\x1b[25;80R")
    tail = data[-3:]
os.waitpid(pid, 0)
PY
  cat "$WORK/result"
}
type_window() {  # type_window BIN
  rm -f "$WORK/result"
  (cd "$DRIVE" && "$1/talvero-window" -- "$TYPETIME" "$WORK/result" -- "$1/talvero-shell" -c "TYPE BIG.TXT") \
    >"$WORK/window.log" 2>&1
  cat "$WORK/result"
}
# F6 -> help box: N presses in one window of the sample menu, each F6 shows the box, the next one
# (F6 acts as the blank) hides it again. Prints one time in ms per press.
help_box() {  # help_box BIN N
  local n=$2 i sum
  BIN=$1 start_window "$DRIVE" -- "$1/talvero"
  # The menu is up once the screen stays the same for a second.
  local before="" now
  for _ in $(seq 100); do
    shot "$WORK/s.rgb"; now=$(md5sum <"$WORK/s.rgb")
    [ "$now" = "$before" ] && break
    before=$now; sleep 0.5
  done
  kill -0 "$WINDOW_PID" 2>/dev/null || { echo "the menu's window ended:" >&2; cat "$WORK/window.log" >&2; exit 1; }
  for ((i = 0; i < n; i++)); do
    local t0 t1
    t0=$(date +%s%N)
    xdotool key F6
    for _ in $(seq 400); do
      shot "$WORK/s.rgb"; now=$(md5sum <"$WORK/s.rgb")
      [ "$now" != "$before" ] && break
    done
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
    before=$now
    sleep 0.3
    shot "$WORK/s.rgb"; before=$(md5sum <"$WORK/s.rgb")
  done
  kill "$WINDOW_PID"; wait "$WINDOW_PID" 2>/dev/null || true
}

names=(pty)
for i in "${!bins[@]}"; do names+=("window$i"); done
for ((r = 0; r < ROUNDS; r++)); do
  order=("${names[@]:r % ${#names[@]}}" "${names[@]:0:r % ${#names[@]}}")
  for name in "${order[@]}"; do
    case $name in
      pty) type_pty >>"$WORK/type.pty" ;;
      window*) type_window "${bins[${name#window}]}" >>"$WORK/type.$name"
               [ "${F6_PRESSES:-4}" = 0 ] || help_box "${bins[${name#window}]}" "${F6_PRESSES:-4}" >>"$WORK/f6.$name" ;;
    esac
  done
done
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
pty_ms=$(median "$WORK/type.pty")
echo "TYPE of $bytes bytes: median of $ROUNDS rounds; F6 -> the screen changed: median of $((ROUNDS * 4)) presses"
echo "| terminal | TYPE ms | share of the pty's | F6 -> help box ms |"
echo "|---|---|---|---|"
echo "| plain pseudo-terminal | $pty_ms | 1.00 | - |"
for i in "${!bins[@]}"; do
  ms=$(median "$WORK/type.window$i")
  f6=$( [ -s "$WORK/f6.window$i" ] && median "$WORK/f6.window$i" || echo 0)
  echo "| talvero-window (${bins[$i]}) | $ms | $(awk "BEGIN { printf \"%.2f\", $ms / $pty_ms }") | $(awk "BEGIN { printf \"%.1f\", $f6 / 1000 }") |"
done
