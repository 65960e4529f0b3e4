#!/usr/bin/env python3
"""The shell's drive against a hostile or failing host, driving the real talvero-shell -c:
  races    a swapper process exchanges a folder of the drive with a link out of it while DEL, REN,
           ">", ">>", COPY and MD run (RUNS times each); no file outside the drive may change
  links    links, hard links, FIFOs and device names as sources and targets
  full     a small full tmpfs: every failed write says so, gives status 1 and keeps the old file
  pipes    a pipe with /tmp read-only
  killed   COPY killed while it replaces a file, part way through the new content and after all of
           it (stopped where it is seen, then killed)
  memory   a sparse file 2.5 times the size of a small address-space limit read by COPY, "<" and
           MORE
Usage: drive_safety.py TALVERO-SHELL [PART...]; exits 77 (skip) when a part could not run, since
the checks are then not all made."""
import ctypes, os, resource, shutil, signal, subprocess, sys, tempfile, time

SHELL = os.path.abspath(sys.argv[1])
PARTS = sys.argv[2:] or ["races", "links", "full", "pipes", "killed", "memory"]
RUNS = int(os.environ.get("TALVERO_RACE_RUNS", "100"))
failures = []
skipped = []
libc = ctypes.CDLL(None, use_errno=True)
RENAME_EXCHANGE = 2
AT_FDCWD = -100


def shell(line, cwd, stdin=subprocess.DEVNULL, timeout=20, limit=None):
    def prepare():
        if limit:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8",
               XDG_STATE_HOME=os.path.join(cwd, "..", "state"))
    return subprocess.run([SHELL, "-c", line], cwd=cwd, stdin=stdin, capture_output=True,
                          timeout=timeout, preexec_fn=prepare, env=env)


def check(condition, what):
    if not condition:
        failures.append(what)


def snapshot(folder):
    out = {}
    for top, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(top, name)
            st = os.lstat(path)
            data = open(path, "rb").read() if os.path.isfile(path) and not os.path.islink(path) else b""
            out[os.path.relpath(path, folder)] = (st.st_mode, st.st_size, st.st_mtime_ns, data)
    return out


def races(work):
    """Each command runs while SUB flips between a real folder and a link to OUTSIDE."""
    commands = {
        "DEL": "DEL SUB\\*.TXT",
        "REN": "REN SUB\\*.TXT *.OLD",
        "redirection": "ECHO x > SUB\\F1.TXT",
        "appending": "ECHO x >> SUB\\F3.TXT",
        "COPY": "COPY /Y A.TXT SUB\\F2.TXT",
        "MD": "MD SUB\\NEWDIR",
    }
    for label, line in commands.items():
        touched = 0
        for run in range(RUNS):
            base = os.path.join(work, f"race-{label}-{run}")
            drive = os.path.join(base, "drive")
            outside = os.path.join(base, "outside")
            os.makedirs(os.path.join(drive, "SUB"))
            os.makedirs(outside)
            for i in range(6):
                for folder in (os.path.join(drive, "SUB"), outside):
                    with open(os.path.join(folder, f"F{i}.TXT"), "w") as f:
                        f.write(f"file {i}\r\n")
            with open(os.path.join(drive, "A.TXT"), "w") as f:
                f.write("a\r\n")
            os.symlink(outside, os.path.join(drive, "SWAP"))
            before = snapshot(outside)
            pid = os.fork()
            if pid == 0:  # the swapper: exchanges SUB and SWAP as fast as it can
                a = os.path.join(drive, "SUB").encode()
                b = os.path.join(drive, "SWAP").encode()
                try:
                    while True:
                        libc.renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE)
                finally:
                    os._exit(0)
            try:
                shell(line, drive)
            finally:
                os.kill(pid, 9)
                os.waitpid(pid, 0)
            if snapshot(outside) != before:
                touched += 1
            shutil.rmtree(base, ignore_errors=True)
        check(touched == 0, f"races: {line} touched files outside the drive in {touched} of {RUNS} runs")


def links(work):
    drive = os.path.join(work, "links", "drive")
    outside = os.path.join(work, "links", "outside")
    os.makedirs(drive)
    os.makedirs(os.path.join(drive, "BACKUP"))
    os.makedirs(outside)
    secret = os.path.join(outside, "secret")
    with open(secret, "w") as f:
        f.write("the secret\n")
    os.chmod(secret, 0o600)
    os.symlink(secret, os.path.join(drive, "SECRET.TXT"))
    os.symlink("/proc/self/environ", os.path.join(drive, "ENV.TXT"))
    with open(os.path.join(drive, "PLAIN.TXT"), "w") as f:
        f.write("plain\r\n")
    os.symlink("PLAIN.TXT", os.path.join(drive, "INSIDE.TXT"))
    victim = os.path.join(outside, "victim")
    with open(victim, "w") as f:
        f.write("outside\n")
    os.link(victim, os.path.join(drive, "HARD.TXT"))

    r = shell("COPY *.* BACKUP", drive)
    check(not os.path.exists(os.path.join(drive, "BACKUP", "SECRET.TXT")),
          "links: COPY *.* copied a link that leads out of the drive")
    check(os.path.exists(os.path.join(drive, "BACKUP", "PLAIN.TXT")), "links: COPY *.* copied nothing")
    r = shell("TYPE ENV.TXT", drive)
    check(b"PATH=" not in r.stdout, "links: TYPE showed /proc/self/environ through a link")
    r = shell("TYPE SECRET.TXT", drive)
    check(b"the secret" not in r.stdout and r.returncode == 1,
          f"links: TYPE read through a link out of the drive ({r.returncode})")
    r = shell("TYPE INSIDE.TXT", drive)
    check(r.stdout == b"plain\n", f"links: a link inside the drive no longer reads: {r.stdout!r}")
    r = shell("ECHO x > HARD.TXT", drive)
    check(open(victim).read() == "outside\n", "links: > wrote through a second hard link")
    check(open(os.path.join(drive, "HARD.TXT"), "rb").read() == b"x\r\n",
          "links: > onto a hard-linked file did not write the file of the drive")
    os.link(victim, os.path.join(drive, "HARD2.TXT"))
    r = shell("ECHO y >> HARD2.TXT", drive)
    check(open(victim).read() == "outside\n", "links: >> appended through a second hard link")
    check(open(os.path.join(drive, "HARD2.TXT"), "rb").read() == b"outside\ny\r\n",
          "links: >> onto a hard-linked file lost its content")

    os.mkfifo(os.path.join(drive, "OUT.TXT"))
    try:
        r = shell("ECHO x > OUT.TXT", drive, timeout=5)
        check(r.returncode == 1, f"links: > onto a FIFO gave status {r.returncode}")
        r = shell("TYPE OUT.TXT", drive, timeout=5)
        check(r.returncode == 1, f"links: TYPE of a FIFO gave status {r.returncode}")
        r = shell("COPY OUT.TXT X.TXT", drive, timeout=5)
        check(r.returncode == 1, f"links: COPY of a FIFO gave status {r.returncode}")
    except subprocess.TimeoutExpired:
        failures.append("links: a FIFO as a target or source blocked the shell")
    for device in ("PRN", "AUX", "COM1", "COM4", "LPT1", "LPT3", "CLOCK$", "prn.txt"):
        r = shell(f"ECHO x > {device}", drive)
        name = device.split(".")[0].upper()
        check(not any(n.upper().startswith(name) for n in os.listdir(drive)),
              f"links: ECHO > {device} made a plain file")
        check(r.returncode == 1, f"links: ECHO > {device} gave status {r.returncode}")
    # REN turns a typed code page 437 name into the host's form, as COPY and MD do.
    r = shell("REN PLAIN.TXT CAFÉ.TXT", drive)
    check(os.path.exists(os.path.join(drive, "CAFÉ.TXT")), f"links: REN to CAFÉ.TXT: {os.listdir(drive)}")


def full(work):
    base = os.path.join(work, "full")
    os.makedirs(base)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "talvero-full", base],
                      capture_output=True).returncode != 0:
        skipped.append("full (no tmpfs mount allowed)")
        return
    try:
        drive = os.path.join(base, "drive")
        os.makedirs(drive)
        with open(os.path.join(drive, "KEEP.TXT"), "wb") as f:
            f.write(b"keep me\r\n")
        with open(os.path.join(drive, "SMALL.TXT"), "wb") as f:
            f.write(b"small\r\n" * 3000)
        # The filler takes every free block.
        fd = os.open(os.path.join(drive, "FILLER"), os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            while os.write(fd, b"z" * 4096) == 4096:
                pass
        except OSError:
            pass
        os.close(fd)
        filler = os.path.getsize(os.path.join(drive, "FILLER"))
        os.truncate(os.path.join(drive, "FILLER"), filler - 4096)  # room for one block
        cases = [
            ("COPY /Y SMALL.TXT KEEP.TXT", "KEEP.TXT", b"keep me\r\n"),
            ("TYPE SMALL.TXT > KEEP.TXT", "KEEP.TXT", b"keep me\r\n"),
            ("TYPE SMALL.TXT >> KEEP.TXT", "KEEP.TXT", b"keep me\r\n"),
            ("COPY SMALL.TXT B.TXT", "B.TXT", None),
            ("TYPE SMALL.TXT > C.TXT", "C.TXT", None),
        ]
        for line, name, kept in cases:
            r = shell(line, drive)
            path = os.path.join(drive, name)
            got = open(path, "rb").read() if os.path.exists(path) else None
            check(r.returncode == 1, f"full: {line} gave status {r.returncode}")
            check(got == kept, f"full: after {line} {name} holds {got[:40] if got else got!r}")
            check(b"Insufficient disk space" in r.stdout + r.stderr or b"Write fault" in r.stdout + r.stderr,
                  f"full: {line} said {r.stdout[-80:]!r}")
            check(b"copied" not in r.stdout or b"0 file(s) copied" in r.stdout,
                  f"full: {line} reported a copy: {r.stdout!r}")
        leftovers = [n for n in os.listdir(drive) if n not in ("KEEP.TXT", "SMALL.TXT", "FILLER")]
        check(not leftovers, f"full: temporary files left behind: {leftovers}")
    finally:
        subprocess.run(["umount", "-l", base], capture_output=True)


def killed(work):
    """COPY killed (SIGKILL) while it replaces a file leaves the old file whole, and the new one
    once the new content has its place. Each kill is known to land where it is meant to: the copy
    is stopped (SIGSTOP) each time its temporary file is looked at, and the file is measured only
    once the copy is seen stopped; it is killed where that measure is part way, or whole, and let
    go on otherwise. A stop that lands past the place looked for checks the place it landed on."""
    drive = os.path.join(work, "killed")
    os.makedirs(drive)
    size = 32 * 1024 * 1024
    old, new = b"o" * size, b"n" * size
    with open(os.path.join(drive, "SRC.DAT"), "wb") as f:
        f.write(new)
    env = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"))

    def written():  # the size of the replace's temporary file; None while there is none
        for entry in os.scandir(drive):
            if entry.name.startswith(".talvero-"):
                try:
                    return entry.stat().st_size
                except FileNotFoundError:
                    return None
        return None

    def place(n):  # where a copy stopped with n bytes in its temporary file is
        if n is None or n == 0:
            return None
        return "part way" if n < size else "with all the new content written"

    left = ["part way", "with all the new content written"]
    for attempt in range(20):
        if not left:
            break
        with open(os.path.join(drive, "KEEP.DAT"), "wb") as f:
            f.write(old)
        child = subprocess.Popen([SHELL, "-c", "COPY /Y SRC.DAT KEEP.DAT"], cwd=drive, env=env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        caught = None
        while caught is None and child.returncode is None:
            if place(written()) is None:
                child.poll()
                continue
            os.kill(child.pid, signal.SIGSTOP)
            _, status = os.waitpid(child.pid, os.WUNTRACED)
            if not os.WIFSTOPPED(status):  # it ended before the stop
                child.returncode = os.waitstatus_to_exitcode(status)
                break
            n = written()
            if place(n) in left:
                caught = n
            else:
                os.kill(child.pid, signal.SIGCONT)
        if child.returncode is None:
            child.kill()
        child.wait()
        data = open(os.path.join(drive, "KEEP.DAT"), "rb").read()
        for entry in os.scandir(drive):
            if entry.name.startswith(".talvero-"):
                os.unlink(entry.path)
        if caught is None:
            continue  # the copy was over before it could be stopped where it was looked for
        cut = place(caught)
        left.remove(cut)
        if cut == "part way":
            check(data == old, f"killed: COPY killed {cut} ({caught} bytes) left {len(data)} bytes, "
                               "not the old file")
        else:
            check(data in (old, new), f"killed: COPY killed {cut} left {len(data)} bytes, "
                                      "neither the old file nor the new one")
    for cut in left:
        skipped.append(f"killed (the copy was never stopped {cut})")
    with open(os.path.join(drive, "KEEP.DAT"), "wb") as f:
        f.write(old)
    r = shell("COPY /Y SRC.DAT KEEP.DAT", drive)
    check(r.returncode == 0 and open(os.path.join(drive, "KEEP.DAT"), "rb").read() == new,
          f"killed: the copy that ended gave status {r.returncode}")


def memory(work):
    """Reads are streamed: a file 2.5 times the address space the shell may take (160 MB against
    64 MB) is read whole by each command. A sanitizer build reserves its shadow memory up front,
    which no address-space limit leaves room for: there the bound is on the memory the shell
    really used (its quarantine of freed memory kept small), under half the file."""
    drive = os.path.join(work, "memory")
    os.makedirs(drive)
    size = 160 * 1024 * 1024
    with open(os.path.join(drive, "BIG"), "wb") as f:
        f.truncate(size)
    sanitized = b"__asan_init" in open(SHELL, "rb").read()
    limit = 64 * 1024 * 1024
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", XDG_STATE_HOME=os.path.join(work, "state"))
    if sanitized:
        env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "quarantine_size_mb=8"]))

    def prepare():
        if not sanitized:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    for line in ("COPY BIG NUL", "COPY BIG+BIG NUL", "MORE < BIG > NUL", "TYPE BIG | MORE > NUL"):
        started = time.monotonic()
        child = subprocess.Popen([SHELL, "-c", line], cwd=drive, env=env, preexec_fn=prepare,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        error = child.stderr.read()
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        check(child.returncode == 0, f"memory: {line} ended with status {child.returncode} "
                                     f"after {time.monotonic() - started:.0f} s: {error[-200:]!r}")
        if sanitized:
            check(usage.ru_maxrss * 1024 < size // 2, f"memory: {line} used {usage.ru_maxrss} KiB")


def pipes(work):
    """With /tmp read-only a pipe still carries its text (no named file in /tmp is needed)."""
    drive = os.path.join(work, "pipes")
    os.makedirs(drive)
    script = (f'mount --bind /tmp /tmp && mount -o remount,ro,bind /tmp && cd {drive}'
              f' && exec {SHELL} -c "ECHO piped | cat"')
    r = subprocess.run(["unshare", "-m", "sh", "-c", script], input=b"caller's input\n",
                       capture_output=True, timeout=20)
    if b"mount" in r.stderr or b"unshare" in r.stderr:
        skipped.append("pipes (no mount namespace allowed)")
        return
    check(r.stdout.strip() == b"piped" and r.returncode == 0,
          f"pipes: with /tmp read-only ECHO piped | cat gave {r.stdout!r} ({r.returncode})")


def main():
    work = tempfile.mkdtemp(prefix="talvero-drive-safety-")
    try:
        for part in PARTS:
            globals()[part](work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for s in skipped:
        print("SKIP", s)
    for f in failures:
        print("FAIL", f)
    print(f"{len(PARTS)} parts, {len(skipped)} skipped, {len(failures)} failures")
    if failures:
        return 1
    return 77 if skipped else 0


if __name__ == "__main__":
    sys.exit(main())
