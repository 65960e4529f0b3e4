#!/usr/bin/env bash
# Measures how long a DOS program takes to start from the menu: from the selection's key (typed
# on a pseudo-terminal into the menu under talvero-shell) to the DOS program's first call of DOS
# (it makes a file as its first act), round after round, against the floor: DOSBox started
# directly with the same program, the same way. DOSBox runs with SDL's dummy drivers, so no window
# is needed and none shows.
# Usage: bench/measure_dos_program.sh [BIN-FOLDER] [ROUNDS]          (defaults: build/bin, 20)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
rounds=${2:-20}
command -v dosbox >/dev/null || { echo "dosbox is not installed" >&2; exit 1; }
command -v nasm >/dev/null || { echo "nasm is not installed" >&2; exit 1; }
for program in talvero talvero-shell talvero-demo; do
  [ -x "$bin/$program" ] || { echo "no $bin/$program: build first" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/talvero-dosbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
drive="$work/drive"
mkdir -p "$drive" "$work/floor"
printf 'org 100h\nmov ah,3ch\nxor cx,cx\nmov dx,name\nint 21h\nmov ax,4c00h\nint 21h\nname db "FIRST.TXT",0\n' \
  >"$work/first.asm"
nasm -f bin -o "$drive/FIRST.COM" "$work/first.asm"
{
  printf ' 11 0 0 10 "DOS PROGRAM"\r\n'
  printf ' 5 "F - First instruction"\r\n 0 "FIRST"\r\n 0 "MENU"\r\n'
  printf ' 99  0 2 14 "Please enter your selection: "\r\n\032'
} >"$drive/TALVERO.DAT"
"$bin/talvero-demo" "$drive" >/dev/null
printf '[autoexec]\n@mount c "%s" >nul\n@c:\n@FIRST\n@exit\n' "$drive" >"$work/floor/dosbox.conf"

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$work/state" \
  python3 - "$bin" "$drive" "$work/floor/dosbox.conf" "$rounds" <<'PY'
import os, pty, select, signal, statistics, subprocess, sys, time
bin, drive, floor_conf, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
marker = os.path.join(drive, "FIRST.TXT")

def wait_file(deadline=60):
    start = time.monotonic()
    while not os.path.exists(marker):
        if time.monotonic() - start > deadline:
            raise SystemExit("the DOS program never ran")
        time.sleep(0.0005)
    return time.monotonic()

pid, fd = pty.fork()
if pid == 0:
    os.chdir(drive)
    os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    os.execv(os.path.join(bin, "talvero-shell"), ["talvero-shell"])
seen = b""
def wait_text(text, deadline=60):
    global seen
    start = time.monotonic()
    while text not in seen:
        if time.monotonic() - start > deadline:
            raise SystemExit("the screen never showed " + text.decode())
        if select.select([fd], [], [], 0.1)[0]:
            seen += os.read(fd, 65536)
    seen = b""

shell, floor = [], []
try:
    for _ in range(rounds):
        wait_text(b"F - First instruction")
        time.sleep(0.2)  # the menu is waiting for its key
        if os.path.exists(marker):
            os.unlink(marker)
        t0 = time.monotonic()
        os.write(fd, b"f")
        shell.append(wait_file() - t0)
        os.unlink(marker)
        t0 = time.monotonic()
        direct = subprocess.Popen(["dosbox", "-conf", floor_conf, "-exit"],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        floor.append(wait_file() - t0)
        direct.wait()
        os.unlink(marker)
finally:
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
ms = lambda xs: "%.1f" % (1000 * statistics.median(xs))
print(f"{rounds} rounds, median ms")
print(f"  selection key -> DOS program's first call: {ms(shell)}")
print(f"  DOSBox started directly (the floor):        {ms(floor)}")
PY
