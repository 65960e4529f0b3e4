#!/usr/bin/env bash
# Measures the menu cycle with the real programs on a pseudo-terminal:
#  - from a selection key to the first line of PROCESSI.BAT starting (the shell's echo of it), and
#  - from PROCESSI's MENU (its echo) back to a complete menu frame (prompt and bottom frame drawn),
# as wall-clock latency, and the processor time per cycle of the shell and everything it ran,
# which bounds the processor time of each of the two stretches;
#  - then a long run of cycles: the shell's file descriptors, its memory and the processes under
#    it must be the same at the end as near the start;
#  - with valgrind at hand, the instructions of one run of the menu program (start, frame, a
#    selection, the end), and how many of them the C++ unwinder takes: a count that a busy
#    machine does not change.
# Given two builds, both run side by side, one cycle of each in turn (the order alternating), so
# that a busy machine slows both alike, and the report gives each figure of the second build as a
# ratio of the first's. Where the last build has talvero-cyclefloor, the floors of the cycle run in
# the same rounds: the same shell with that program in the menu program's place, which makes the
# menu's writes with nothing else around them, once without syncs and once with the file and the
# folder synced (the floors' columns give their latencies; their processor time counts only what
# they do, so it is no floor of the menu program's).
# Usage: bench/measure_cycle.sh [BIN-FOLDER] [CYCLES]               (defaults: build/bin, 1000)
#        bench/measure_cycle.sh OLD-BIN-FOLDER NEW-BIN-FOLDER [CYCLES]
set -euo pipefail
cd "$(dirname "$0")/.."
bins=()
if [ $# -ge 2 ] && [ -d "$2" ]; then
  bins=("$(cd "$1" && pwd)" "$(cd "$2" && pwd)")
  cycles=${3:-300}
else
  bins=("$(cd "${1:-build/bin}" && pwd)")
  cycles=${2:-1000}
fi
for bin in "${bins[@]}"; do
  for program in talvero talveros talvero-shell talvero-demo; do
    [ -x "$bin/$program" ] || { echo "no $bin/$program: build first" >&2; exit 1; }
  done
done
command -v python3 >/dev/null || { echo "python3 is needed to drive the pseudo-terminal" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/talvero-measure.XXXXXX")
trap 'rm -rf "$work"' EXIT
builds=${#bins[@]}
floor="${bins[$builds - 1]}/talvero-cyclefloor"
if [ -x "$floor" ]; then
  # Each floor: the last build's shell and its tools, with the floor as the menu program (copied,
  # since the shell finds the programs beside its own file).
  for sync in nosync sync; do
    mkdir -p "$work/floor-$sync"
    for program in talveros talvero-shell talvero-demo; do cp "${bins[$builds - 1]}/$program" "$work/floor-$sync/"; done
    cp "$floor" "$work/floor-$sync/talvero"
    bins+=("$work/floor-$sync")
  done
fi
drives=()
for i in "${!bins[@]}"; do
  drive="$work/drive$i"
  mkdir -p "$drive"
  # A menu of one cycling selection and one that ends the shell.
  printf ' 11 0 0 10 "MEASURE"\r\n 5 "C - Cycle"\r\n 0 "REM first line"\r\n 0 "MENU"\r\n 7 "X - Exit"\r\n 0 "EXIT"\r\n 99  0 2 14 "Please enter your selection: "\r\n\032' \
    >"$drive/TALVERO.DAT"
  "${bins[$i]}/talvero-demo" "$drive" >/dev/null
  case ${bins[$i]} in */floor-sync) : >"$drive/FLOORSYN" ;; esac
  drives+=("$drive")
done
# What each build's demo writer leaves in its folder, taken before any cycle: nothing else may stay.
expected=()
for drive in "${drives[@]}"; do
  expected+=("$(cd "$drive" && { ls -A; echo PROCESSI.BAT; } | sort -u | tr '\n' ' ')")
done

status=0
python3 - "$cycles" "$work" "$builds" "${bins[@]}" <<'PY' || status=$?
import fcntl, os, pty, re, select, shutil, struct, subprocess, sys, termios, time

cycles, work, programs, bins = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), sys.argv[4:]
PROMPT = b"selection:"
FRAME_END = "\u255d".encode()  # the bottom right corner of the frame
FIRST = b"C>REM first line"
MENU = b"C>MENU"
TICK = os.sysconf("SC_CLK_TCK")


class Pty:
    """A program on a pseudo-terminal of 80 x 25, answering the cursor position question."""

    def __init__(self, argv, folder):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            # The size is the terminal's before the program starts, as on a terminal opened.
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(folder)
            os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
            os.execv(argv[0], argv)
        os.set_inheritable(self.fd, False)  # the next program started must not hold it
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.stream = bytearray()

    def pump(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            raise EOFError
        if not data:
            raise EOFError
        if b"\x1b[6n" in data:
            os.write(self.fd, b"\x1b[25;80R")
        if b"\x1b[c" in data:  # a device attributes question, which every terminal answers
            os.write(self.fd, b"\x1b[?62c")
        self.stream.extend(data)
        return True

    def wait_for(self, *texts, start=0, limit=10.0):
        """Waits until every text is in the stream after `start`; returns the time the last came."""
        deadline = time.monotonic() + limit
        while True:
            if all(self.stream.find(t, start) >= 0 for t in texts):
                return time.monotonic()
            if time.monotonic() > deadline:
                tail = bytes(self.stream[-400:])
                raise SystemExit(f"timed out waiting for {texts!r}; last output: {tail!r}")
            try:
                self.pump(0.05)
            except EOFError:
                raise SystemExit("the program ended early")

    def settle(self):
        # The menu discards keys typed while it draws; give it a moment to reach its key loop.
        end = time.monotonic() + 0.05
        while time.monotonic() < end:
            self.pump(0.01)

    def finish(self):
        while True:
            try:
                if not self.pump(5):
                    break
            except EOFError:
                break
        os.waitpid(self.pid, 0)


def proc(pid, name):
    with open(f"/proc/{pid}/{name}") as f:
        return f.read()


class Build:
    def __init__(self, index, bin_):
        self.bin = bin_
        self.drive = os.path.join(work, f"drive{index}")
        self.shell = Pty([os.path.join(bin_, "talvero-shell")], self.drive)
        self.key_to_first, self.menu_to_frame = [], []
        self.samples = {}
        self.shell.wait_for(PROMPT, FRAME_END)

    def processor_ticks(self):
        # The shell's own time and that of the children it has waited for (the menu program and
        # the host commands).
        fields = proc(self.shell.pid, "stat").rsplit(")", 1)[1].split()
        return sum(int(v) for v in fields[11:15])

    def state(self):
        pid = self.shell.pid
        fds = len(os.listdir(f"/proc/{pid}/fd"))
        rss = next(int(l.split()[1]) for l in proc(pid, "status").splitlines()
                   if l.startswith("VmRSS"))
        children = proc(pid, f"task/{pid}/children").split()
        return fds, rss, len(children), self.processor_ticks()

    def cycle(self, n):
        s = self.shell
        s.settle()
        mark = len(s.stream)
        t0 = time.monotonic()
        os.write(s.fd, b"c")
        t1 = s.wait_for(FIRST, start=mark)
        self.key_to_first.append(t1 - t0)
        at = s.stream.find(MENU, mark)
        while at < 0:
            s.pump(0.05)
            at = s.stream.find(MENU, mark)
        # The time the MENU echo arrived: measured from the moment it was read.
        t2 = time.monotonic()
        t3 = s.wait_for(PROMPT, FRAME_END, start=at)
        self.menu_to_frame.append(t3 - t2)
        if n in (10, cycles):
            self.samples[n] = self.state()
        del s.stream[: max(0, len(s.stream) - 4096)]  # keep the stream small over a long run

    def end(self):
        self.shell.settle()
        os.write(self.shell.fd, b"x")
        self.shell.finish()


def menu_instructions(bin_, folder):
    """Instructions of one whole run of the menu program under callgrind, and the unwinder's."""
    out = os.path.join(work, f"callgrind.{os.getpid()}.{len(os.listdir(work))}")
    run = Pty(["/usr/bin/env", "valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
               os.path.join(bin_, "talvero")], folder)
    run.wait_for(PROMPT, FRAME_END, limit=60)
    run.settle()
    os.write(run.fd, b"c")
    run.finish()
    total = unwinder = 0
    report = subprocess.run(["callgrind_annotate", "--inclusive=no", "--threshold=100", out],
                            capture_output=True, text=True).stdout
    for line in report.splitlines():
        m = re.match(r"\s*([\d,]+)\s+(?:\([^)]*\)\s+)?(\S.*)", line)
        if not m:
            continue
        count = int(m.group(1).replace(",", ""))
        if "PROGRAM TOTALS" in m.group(2):
            total = count
        elif re.search(r"_Unwind|unwind-dw2|frame_(heap|down|sort)|fde_|read_encoded|"
                       r"search_object|init_object|classify_object|linear_search", m.group(2)):
            unwinder += count
    return total, unwinder


builds = [Build(i, b) for i, b in enumerate(bins)]
for n in range(1, cycles + 1):
    # The order alternates, so that neither build always comes right after the other.
    for b in (builds if n % 2 else builds[::-1]):
        b.cycle(n)
for b in builds:
    b.end()

instructions = []
if shutil.which("valgrind") and shutil.which("callgrind_annotate"):
    instructions = [menu_instructions(b.bin, b.drive) for b in builds[:programs]]


def stats(values):
    values = sorted(values)
    return values[len(values) // 2], values[int(len(values) * 0.95) - 1]


ok = True
rows = []
for b in builds:
    (f0, r0, c0, p0), (f1, r1, c1, p1) = b.samples[10], b.samples[cycles]
    cpu = (p1 - p0) / TICK / max(1, cycles - 10)
    b.cpu = cpu
    print(f"{b.bin}: shell at cycle 10: {f0} fds, {r0} kB resident, {c0} child; "
          f"at cycle {cycles}: {f1} fds, {r1} kB resident, {c1} child")
    if f1 != f0 or c1 != c0 or r1 - r0 > 256:
        print(f"LEAK: the shell of {b.bin} grew over the run")
        ok = False
    # Both stretches are parts of one cycle, so the processor time of a whole cycle bounds each of
    # them; the wall-clock figures also count waiting for a busy machine.
    if cpu > 0.020:
        print(f"SLOW: a cycle of {b.bin} takes more than 20 ms of processor time")
        ok = False

ms = lambda v: f"{v * 1000:.2f} ms"
figures = []
for b in builds:
    k50, k95 = stats(b.key_to_first)
    m50, m95 = stats(b.menu_to_frame)
    figures.append([("selection key -> first line of PROCESSI.BAT, median", k50, ms),
                    ("selection key -> first line of PROCESSI.BAT, 95 %", k95, ms),
                    ("PROCESSI's MENU -> complete menu frame, median", m50, ms),
                    ("PROCESSI's MENU -> complete menu frame, 95 %", m95, ms),
                    ("processor time per cycle (shell, menu program, commands)", b.cpu, ms)])
for i, b in enumerate(builds[:programs]):
    if instructions:
        total, unwinder = instructions[i]
        mi = lambda v: f"{v / 1e6:.2f} M"
        figures[i].append(("instructions of one menu run (callgrind)", total, mi))
        figures[i].append(("  of which in the C++ unwinder", unwinder, mi))
for f in figures[programs:]:  # the floors run no menu program
    f += [("-", 0, lambda v: "-")] * (len(figures[0]) - len(f))

print(f"\ncycles: {cycles}" + (", interleaved" if len(builds) > 1 else ""))
names = [b.bin for b in builds[:programs]]
names += {1: [], 2: ["floor, no syncs", "floor, synced"]}[len(builds) - programs]
header = names[:programs] + (["ratio"] if programs == 2 else []) + names[programs:]
print("| figure | " + " | ".join(header) + " |")
print("|---" * (len(header) + 1) + "|")
for row in zip(*figures):
    name, fmt = row[0][0], row[0][2]
    cells = [fmt(value) for _, value, _ in row[:programs]]
    if programs == 2:
        old, new = row[0][1], row[1][1]
        cells.append(f"{new / old:.2f}" if old else "-")
    cells += [own(value) for _, value, own in row[programs:]]
    print(f"| {name} | " + " | ".join(cells) + " |")
sys.exit(0 if ok else 1)
PY
# Nothing of the cycles stays in the folders but the files of the system.
for i in $(seq 0 $((builds - 1))); do
  left=$(cd "${drives[$i]}" && ls -A | sort | tr '\n' ' ')
  if [ "$left" != "${expected[$i]}" ]; then
    echo "LEAK: files left behind: $left (expected ${expected[$i]})"
    status=1
  fi
done
exit "$status"
