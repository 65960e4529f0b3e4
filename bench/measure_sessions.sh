#!/usr/bin/env bash
# Many sessions on one machine, as on a menu server that many terminals or ssh users reach: N
# sessions of the shell on the demo menu, each in a pseudo-terminal of its own, against N sessions
# of a bash script showing a dialog menu, side by side in one run. For each kind: the memory of
# all its processes (the sum of their proportional set sizes, which counts a shared page once),
# the processor time of all of them while every session waits for a key, and each session's
# answer to a key once idle (the key to the first byte of the answer).
# Targets (at the kernel's default limit of 4,096 ptys): under 1.5 GB, under 5 % of a core idle,
# every session answering within 10 ms.
# Usage: bench/measure_sessions.sh [BIN-FOLDER] [SESSIONS] [IDLE-SECONDS]
#        (defaults: build/bin, 1000, 61: the idle time holds a change of the menu's clock). dialog is installed with apt-get when missing.
#        PTYS_LEFT (default 300) ptys are left free for the machine's other users.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
sessions=${2:-1000}
idle=${3:-61}
for program in talvero talvero-shell talvero-demo; do
  [ -x "$bin/$program" ] || { echo "no $bin/$program: build first" >&2; exit 1; }
done
# Every session holds a pty of the machine's (kernel.pty.max, 4,096 by default): a run that took
# them all would stop everyone else's terminals, so some are always left to the others.
pty_free=$(( $(cat /proc/sys/kernel/pty/max) - $(cat /proc/sys/kernel/pty/nr) - ${PTYS_LEFT:-300} ))
if [ "$sessions" -gt "$pty_free" ]; then
  echo "only $pty_free ptys are free beside ${PTYS_LEFT:-300} left to other users: $pty_free sessions" >&2
  sessions=$pty_free
fi
if ! command -v dialog >/dev/null; then
  apt-get install -y dialog >/dev/null || { echo "dialog cannot be installed" >&2; exit 1; }
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/talvero-sessions.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"

python3 - "$bin" "$work" "$sessions" "$idle" <<'PY'
import fcntl, os, pty, resource, selectors, signal, struct, subprocess, sys, termios, time

bin_, work, sessions, idle = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, 3 * sessions + 100)), hard))

# Each kind's session: a command run in its own folder, the text that shows it waits for a key,
# and a key whose answer is drawn at once and a second that takes it back.
DIALOG_SCRIPT = os.path.join(work, "dialog-menu.sh")
with open(DIALOG_SCRIPT, "w") as f:
    f.write("""#!/bin/bash
while :; do
  choice=$(dialog --stdout --menu "Main menu" 20 60 10 1 "Telecommunications" \\
    2 "Spreadsheet" 3 "Basic" 4 "Return to DOS") || break
  case $choice in 4) break ;; esac
done
""")
os.chmod(DIALOG_SCRIPT, 0o755)


def talvero_folder(i):
    folder = os.path.join(work, f"t{i}")
    os.mkdir(folder)
    subprocess.run([os.path.join(bin_, "talvero-demo"), folder], stdout=subprocess.DEVNULL,
                   check=True)
    return folder


KINDS = {
    "talvero-shell + talvero": dict(argv=[os.path.join(bin_, "talvero-shell")],
                                    folder=talvero_folder, ready=b"selection:",
                                    keys=(b" ", b" ")),
    "bash + dialog": dict(argv=["/bin/bash", DIALOG_SCRIPT], folder=lambda i: work,
                          ready=b"Return to DOS", keys=(b"\x1bOB", b"\x1bOA")),
}


class Session:
    def __init__(self, kind, i):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            # The size is the terminal's before the program starts, as on a terminal opened.
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(kind["folder"](i))
            os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
            os.execv(kind["argv"][0], kind["argv"])
        os.set_inheritable(self.fd, False)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.set_blocking(self.fd, False)
        self.seen = bytearray()
        self.ready = False


def drain(selector, seconds, kind=None):
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return
        for key, _ in selector.select(left):
            s = key.data
            try:
                data = os.read(s.fd, 65536)
            except (BlockingIOError, OSError):
                continue
            if b"\x1b[6n" in data:
                os.write(s.fd, b"\x1b[25;80R")
            if not s.ready:
                s.seen.extend(data)
                if kind and kind["ready"] in s.seen:
                    s.ready = True
                    s.seen = bytearray()


def tree(pids):
    """The processes of the sessions: each session's first process and all under it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                ppid = int(open(f"/proc/{entry}/stat").read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError):
                continue
            children.setdefault(ppid, []).append(int(entry))
    found, todo = [], list(pids)
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def pss_kb(pids):
    total = 0
    for p in pids:
        try:
            for line in open(f"/proc/{p}/smaps_rollup"):
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


def cpu_ns(pids):
    """Processor time so far, from the scheduler's own count in nanoseconds: a session's wake-up
    takes far less than the clock tick that the usual counters go by."""
    total = 0
    for p in pids:
        try:
            for task in os.listdir(f"/proc/{p}/task"):
                total += int(open(f"/proc/{p}/task/{task}/schedstat").read().split()[0])
        except OSError:
            pass
    return total


def key_answers(group, kind):
    """For each session in turn: a key, then the time until the first byte of its answer."""
    times = []
    for s in group:
        for key in kind["keys"]:
            drain_one(s, 0)
            t0 = time.monotonic()
            os.write(s.fd, key)
            # A key unanswered within 2 s is counted apart (None).
            times.append(time.monotonic() - t0 if drain_one(s, 2.0) else None)
            drain_one(s, 0.002)
    return times


def drain_one(s, timeout):
    sel = selectors.DefaultSelector()
    sel.register(s.fd, selectors.EVENT_READ)
    got = False
    end = time.monotonic() + timeout
    while True:
        events = sel.select(max(0, end - time.monotonic()))
        if not events:
            break
        try:
            data = os.read(s.fd, 65536)
        except (BlockingIOError, OSError):
            break
        if not data:
            break
        got = True
        if b"\x1b[6n" in data:
            os.write(s.fd, b"\x1b[25;80R")
        if timeout > 0.002:
            # Only the first byte counts; what follows is drained without waiting.
            end = time.monotonic()
    sel.close()
    return got


results = {}
for name, kind in KINDS.items():
    selector = selectors.DefaultSelector()
    group = []
    started = time.monotonic()
    for i in range(sessions):
        try:
            s = Session(kind, i)
        except OSError as e:  # out of ptys: the machine's limit, shared with other users
            print(f"{name}: only {i} sessions could be started: {e}", file=sys.stderr)
            break
        group.append(s)
        selector.register(s.fd, selectors.EVENT_READ, s)
        if i % 50 == 49:
            drain(selector, 0.01, kind)
    deadline = time.monotonic() + 60 + sessions / 20
    while not all(s.ready for s in group) and time.monotonic() < deadline:
        drain(selector, 0.2, kind)
    ready = sum(s.ready for s in group)
    start_s = time.monotonic() - started
    drain(selector, 2.0)
    pids = tree([s.pid for s in group])
    pss = pss_kb(pids)
    t0, c0 = time.monotonic(), cpu_ns(pids)
    drain(selector, idle)
    t1, c1 = time.monotonic(), cpu_ns(pids)
    cpu = (c1 - c0) / 1e9 / (t1 - t0)
    selector.close()
    all_answers = key_answers(group, kind)
    answers = sorted(a for a in all_answers if a is not None) or [0.0]
    results[name] = dict(ready=ready, start=start_s, procs=len(pids), pss=pss, cpu=cpu,
                         unanswered=all_answers.count(None),
                         median=answers[len(answers) // 2], p99=answers[int(len(answers) * 0.99) - 1],
                         max=answers[-1])
    for s in group:
        try:
            os.kill(s.pid, signal.SIGHUP)
        except ProcessLookupError:
            pass
    for s in group:
        try:
            os.waitpid(s.pid, 0)
        except ChildProcessError:
            pass
        os.close(s.fd)

names = list(KINDS)
print(f"\nsessions: {sessions} of each kind, idle for {idle:g} s")
print(f"| figure | {names[0]} | {names[1]} | ratio |")
print("|---|---|---|---|")
rows = [
    ("sessions showing their menu", lambda r: f"{r['ready']}", lambda r: r["ready"]),
    ("processes", lambda r: f"{r['procs']}", lambda r: r["procs"]),
    ("all sessions started and drawn", lambda r: f"{r['start']:.1f} s", lambda r: r["start"]),
    ("total PSS", lambda r: f"{r['pss'] / 1024:.0f} MB", lambda r: r["pss"]),
    ("PSS per session", lambda r: f"{r['pss'] / sessions:.0f} kB", lambda r: r["pss"]),
    ("processor while idle", lambda r: f"{r['cpu'] * 100:.3f} % of a core", lambda r: r["cpu"]),
    ("keys unanswered within 2 s", lambda r: f"{r['unanswered']}", lambda r: r["unanswered"]),
    ("key -> first byte, median", lambda r: f"{r['median'] * 1000:.2f} ms", lambda r: r["median"]),
    ("key -> first byte, 99 %", lambda r: f"{r['p99'] * 1000:.2f} ms", lambda r: r["p99"]),
    ("key -> first byte, slowest", lambda r: f"{r['max'] * 1000:.2f} ms", lambda r: r["max"]),
]
a, b = results[names[0]], results[names[1]]
for label, show, value in rows:
    ratio = f"{value(a) / value(b):.2f}" if value(b) else "-"
    print(f"| {label} | {show(a)} | {show(b)} | {ratio} |")
ok = a["ready"] == sessions and b["ready"] == sessions and a["unanswered"] == 0 and a["max"] <= 0.010
sys.exit(0 if ok else 1)
PY
