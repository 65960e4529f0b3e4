#!/usr/bin/env bash
# Measures the menu cycle with the real programs on a pseudo-terminal:
#  - from a selection key to the first line of PROCESSI.BAT starting (the shell's echo of it), and
#  - from PROCESSI's MENU (its echo) back to a complete menu frame (prompt and bottom frame drawn),
# as wall-clock latency, and the processor time per cycle of the shell and everything it ran,
# which bounds the processor time of each of the two stretches;
#  - then a long run of cycles: the shell's file descriptors, its memory and the processes under
#    it must be the same at the end as near the start.
# Usage: bench/measure_cycle.sh [BIN-FOLDER] [CYCLES]   (defaults: build/bin, 1000)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
cycles=${2:-1000}
for program in talvero talveros talvero-shell talvero-demo; do
  [ -x "$bin/$program" ] || { echo "no $bin/$program: build first" >&2; exit 1; }
done
command -v python3 >/dev/null || { echo "python3 is needed to drive the pseudo-terminal" >&2; exit 1; }

drive=$(mktemp -d "${TMPDIR:-/tmp}/talvero-measure.XXXXXX")
trap 'rm -rf "$drive"' EXIT
# A menu of one cycling selection and one that ends the shell.
printf ' 11 0 0 10 "MEASURE"\r\n 5 "C - Cycle"\r\n 0 "REM first line"\r\n 0 "MENU"\r\n 7 "X - Exit"\r\n 0 "EXIT"\r\n 99  0 2 14 "Please enter your selection: "\r\n\032' \
  >"$drive/TALVERO.DAT"
"$bin/talvero-demo" "$drive" >/dev/null

python3 - "$bin/talvero-shell" "$drive" "$cycles" <<'PY'
import fcntl, os, pty, resource, select, struct, sys, termios, time

shell, drive, cycles = sys.argv[1], sys.argv[2], int(sys.argv[3])
PROMPT = b"selection:"
FRAME_END = "\u255d".encode()  # the bottom right corner of the frame
FIRST = b"C>REM first line"
MENU = b"C>MENU"

pid, fd = pty.fork()
if pid == 0:
    os.chdir(drive)
    os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    os.execv(shell, [shell])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

stream = bytearray()

def pump(timeout):
    r, _, _ = select.select([fd], [], [], timeout)
    if not r:
        return False
    try:
        data = os.read(fd, 65536)
    except OSError:
        raise SystemExit("the shell ended early")
    if b"\x1b[6n" in data:  # a cursor position question
        os.write(fd, b"\x1b[25;80R")
    if b"\x1b[c" in data:  # a device attributes question, which every terminal answers
        os.write(fd, b"\x1b[?62c")
    stream.extend(data)
    return True

def wait_for(*texts, start=0, limit=10.0):
    """Waits until every text is in the stream after `start`; returns the time the last came."""
    deadline = time.monotonic() + limit
    while True:
        if all(stream.find(t, start) >= 0 for t in texts):
            return time.monotonic()
        if time.monotonic() > deadline:
            tail = bytes(stream[-400:])
            raise SystemExit(f"timed out waiting for {texts!r}; last output: {tail!r}")
        pump(0.05)

def settle():
    # The menu discards keys typed while it draws; give it a moment to reach its key loop.
    end = time.monotonic() + 0.05
    while time.monotonic() < end:
        pump(0.01)

def proc(pid_, name):
    with open(f"/proc/{pid_}/{name}") as f:
        return f.read()

def shell_state():
    fds = len(os.listdir(f"/proc/{pid}/fd"))
    rss = next(int(l.split()[1]) for l in proc(pid, "status").splitlines() if l.startswith("VmRSS"))
    children = proc(pid, f"task/{pid}/children").split()
    return fds, rss, len(children)

wait_for(PROMPT, FRAME_END)
key_to_first, menu_to_frame = [], []
samples = {}
for n in range(1, cycles + 1):
    settle()
    mark = len(stream)
    t0 = time.monotonic()
    os.write(fd, b"c")
    t1 = wait_for(FIRST, start=mark)
    key_to_first.append(t1 - t0)
    at = stream.find(MENU, mark)
    while at < 0:
        pump(0.05)
        at = stream.find(MENU, mark)
    # The time the MENU echo arrived: measured from the moment it was read.
    t2 = time.monotonic()
    t3 = wait_for(PROMPT, FRAME_END, start=at)
    menu_to_frame.append(t3 - t2)
    if n in (10, cycles):
        samples[n] = shell_state()
    del stream[: max(0, len(stream) - 4096)]  # keep the stream small over a long run

settle()
os.write(fd, b"x")
while True:
    try:
        if not pump(5):
            break
    except SystemExit:
        break
os.waitpid(pid, 0)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)

def report(name, values):
    values = sorted(values)
    ms = lambda v: f"{v * 1000:.2f} ms"
    print(f"{name}: median {ms(values[len(values) // 2])}, "
          f"95% {ms(values[int(len(values) * 0.95) - 1])}, max {ms(values[-1])}")

print(f"cycles: {cycles}")
report("selection key -> first line of PROCESSI.BAT", key_to_first)
report("PROCESSI's MENU -> complete menu frame  ", menu_to_frame)
cpu = (usage.ru_utime + usage.ru_stime) / cycles
print(f"processor time per cycle (shell, menu program, host commands): {cpu * 1000:.2f} ms")
ok = True
if 10 in samples and cycles in samples:
    (f0, r0, c0), (f1, r1, c1) = samples[10], samples[cycles]
    print(f"shell at cycle 10: {f0} fds, {r0} kB resident, {c0} child; "
          f"at cycle {cycles}: {f1} fds, {r1} kB resident, {c1} child")
    if f1 != f0 or c1 != c0 or r1 - r0 > 256:
        print("LEAK: the shell grew over the run")
        ok = False
# Both stretches are parts of one cycle, so the processor time of a whole cycle bounds each of
# them; the wall-clock figures above also count waiting for a busy machine.
if cpu > 0.020:
    print("SLOW: a cycle takes more than 20 ms of processor time")
    ok = False
sys.exit(0 if ok else 1)
PY
# Nothing of the cycles stays in the folder but the files of the system.
left=$(cd "$drive" && ls -A | sort | tr '\n' ' ')
echo "files in the folder afterwards: $left"
[ "$left" = "AUTOEXEC.BAT MENU.BAT PROCESSI.BAT TALVERO.DAT " ] || { echo "LEAK: files left behind"; exit 1; }
