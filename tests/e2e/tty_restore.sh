#!/usr/bin/env bash
# The terminal settings (stty -g) are the same after the program as before it, whichever way it
# ends: normally, by a signal from another process, or by a crash. After a normal end the picture
# stays and the cursor shows where the program's end left it. Gets the folder of the built
# programs as $1.
source "$(dirname "$0")/tty_common.bash"
# Built with the address sanitizer, the probe leaves its deliberate segmentation fault to its own
# handler, as without it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0"

start normal 80 25 xterm-256color
press F10
expect_status 0
expect_restored
screen | grep -qF "T T Y   P R O B E" || fail "the picture did not stay"
[ "$(t display -p -t "$SESSION" '#{cursor_flag} #{cursor_y} #{cursor_x}')" = "1 22 0" ] ||
  fail "cursor: $(t display -p -t "$SESSION" '#{cursor_flag} #{cursor_y} #{cursor_x}')"

for sig in TERM HUP INT QUIT; do
  start "signal-$sig" 80 25 xterm-256color
  kill "-$sig" "$(probe_pid)"
  expect_restored
  status=$(cat "$WORK/$SESSION.status")
  [ "$status" -gt 128 ] || fail "exit status $status after SIG$sig"
done

# Crashes: abort, segmentation fault, std::terminate.
for crash in '!' '@' '#'; do
  start "crash-$(printf '%d' "'$crash")" 100 30 tmux-256color
  type_text "$crash"
  expect_restored
  status=$(cat "$WORK/$SESSION.status")
  [ "$status" -gt 128 ] || fail "exit status $status after crash $crash"
done

# A program busy outside its key loop: the first SIGTERM waits for the loop, a second one ends it.
# The probe spins once its processor time grows; the first SIGTERM is taken (no longer pending)
# before the second is sent, which would otherwise join it.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
spinning() {
  local before
  before=$(cpu_ticks "$1")
  sleep 0.2
  [ "$(cpu_ticks "$1")" -gt "$((before + 2))" ]
}
term_taken() {  # SIGTERM (bit 14) pending neither for the thread nor the process
  local mask
  for mask in $(sed -n 's/^\(SigPnd\|ShdPnd\):[[:space:]]*//p' "/proc/$1/status" 2>/dev/null); do
    (((16#$mask >> 14) & 1)) && return 1
  done
  return 0
}
start busy 80 25 xterm-256color
pid=$(probe_pid)
type_text "~"
wait_until 30 "the probe did not start its busy loop" spinning "$pid"
kill -TERM "$pid"
waited_for 30 term_taken "$pid" || true  # the probe is gone already if the loop saw it
kill -TERM "$pid" 2>/dev/null || true
expect_restored
expect_status 143
echo "tty restore: ok"
