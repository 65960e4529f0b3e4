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
start busy 80 25 xterm-256color
type_text "~"
sleep 0.3
kill -TERM "$(probe_pid)"
sleep 0.3
kill -TERM "$(probe_pid)" 2>/dev/null || true  # gone already if the loop saw the first one
expect_restored
expect_status 143
echo "tty restore: ok"
