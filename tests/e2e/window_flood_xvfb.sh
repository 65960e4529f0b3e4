#!/usr/bin/env bash
# talvero-window under a flood: a child that writes without end (`yes`) for 20 s. The window
# takes the output only as fast as it shows it, so its memory stays bounded (under 100 MB), and
# closing it takes effect at once: the window and the child are gone within half a second.
source "$(dirname "$0")/tmux_common.bash" "$1" flood
source "$(dirname "$0")/window_xvfb.bash"
need_window
trap 'kill "${WINDOW_PID:-}" 2>/dev/null || true; stop_xvfb; cleanup' EXIT
fail() {
  echo "FAIL (window flood): $*" >&2
  cat "$WORK/window.log" >&2 2>/dev/null || true
  exit 1
}
start_xvfb

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
start_window "$WORK" -- yes
flood_started() { flood=$(pgrep -P "$WINDOW_PID" -x yes); }
wait_until 30 "the child never started" flood_started
most=0
end=$((SECONDS + 20))
while [ "$SECONDS" -lt "$end" ]; do
  kill -0 "$WINDOW_PID" 2>/dev/null || fail "the window ended under the flood"
  rss=$(rss_kb "$WINDOW_PID")
  [ "$rss" -le "$most" ] || most=$rss
  [ "$most" -lt 102400 ] || fail "the window holds $((most / 1024)) MB after $((20 - end + SECONDS)) s of the flood"
  sleep 0.5
done
echo "window under the flood: at most $((most / 1024)) MB resident"

# Closed (SIGTERM is SDL's close), the window hangs up its child and ends.
start_ns=$(date +%s%N)
kill -TERM "$WINDOW_PID"
while kill -0 "$WINDOW_PID" 2>/dev/null && [ "$(( ($(date +%s%N) - start_ns) / 1000000 ))" -lt 5000 ]; do
  sleep 0.01
done
closed_ms=$(( ($(date +%s%N) - start_ns) / 1000000 ))
! kill -0 "$WINDOW_PID" 2>/dev/null || fail "the window still runs 5 s after it was closed"
wait "$WINDOW_PID" 2>/dev/null || true
! kill -0 "$flood" 2>/dev/null || fail "the child still runs after the window closed"
echo "closed in $closed_ms ms"
[ "$closed_ms" -le 500 ] || fail "closing took $closed_ms ms"
echo "window flood: ok"
