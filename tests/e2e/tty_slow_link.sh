#!/usr/bin/env bash
# Over a slow link (a relay between the terminal and a plain shell that holds every byte 150 ms
# each way) the menu program, left at once, still takes every answer of the terminal to its
# questions before it ends: nothing of them reaches the shell's command line after it.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
source "$(dirname "$0")/tmux_common.bash" "$1" slow-link
command -v python3 >/dev/null || { echo "SKIP: python3 is missing"; exit 77; }
MENU="$WORK/menu"
mkdir -p "$MENU"
"$BIN/talvero-demo" --sample "$MENU" >/dev/null

# The relay: a pseudo-terminal of its own for the command, every byte passed on 150 ms late. The
# user who leaves at once: as soon as the command has written the text given (its first frame),
# the key given reaches it, well before any answer of the terminal to what it wrote with it.
cat >"$WORK/relay.py" <<'PY'
import fcntl, os, pty, select, sys, termios, time, tty
DELAY = 0.15
text, key = sys.argv[1].encode(), sys.argv[2].encode()
size = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
pid, fd = pty.fork()
if pid == 0:
    os.execvp(sys.argv[3], sys.argv[3:])
seen = b""
fcntl.ioctl(fd, termios.TIOCSWINSZ, size)
saved = termios.tcgetattr(0)
tty.setraw(0)
queue = []  # (when, to, bytes), in order
try:
    while True:
        now = time.monotonic()
        while queue and queue[0][0] <= now:
            _, to, data = queue.pop(0)
            os.write(to, data)
        timeout = max(0.0, queue[0][0] - now) if queue else None
        ready, _, _ = select.select([0, fd], [], [], timeout)
        for source in ready:
            try:
                data = os.read(source, 65536)
            except OSError:
                data = b""
            if not data:
                raise SystemExit
            queue.append((time.monotonic() + DELAY, fd if source == 0 else 1, data))
            if source == fd and key:
                seen = (seen + data)[-4096:]
                if text in seen:
                    os.write(fd, key)
                    key = b""
finally:
    termios.tcsetattr(0, termios.TCSADRAIN, saved)
    os.waitpid(pid, 0)
PY

# The plain shell behind the relay: the menu, left by its R selection at once, then what reaches
# the shell's line in the next two seconds.
cat >"$WORK/inner.sh" <<EOF
cd "$MENU"
"$BIN/talvero"
echo "menu \$?" >"$WORK/status"
stty -icanon -echo min 0 time 0
sleep 2
dd bs=65536 count=1 iflag=nonblock 2>/dev/null >"$WORK/leftover"
stty sane
echo LINE CHECKED
sleep 600
EOF
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"
t -f "$WORK/tmux.conf" new-session -d -s "$SESSION" -x 80 -y 25 \
  "env -u COLORTERM python3 '$WORK/relay.py' 'Please enter your selection:' r bash '$WORK/inner.sh' 2>'$WORK/relay.err'; sleep 600"
wait_for 'LINE CHECKED' 60
[ "$(cat "$WORK/status")" = "menu 0" ] || fail "the menu ended with $(cat "$WORK/status")"
[ ! -s "$WORK/leftover" ] || fail "answers reached the shell's line: $(od -An -c "$WORK/leftover" | tr -s ' \n' ' ')"
echo "slow link: ok"
