#!/usr/bin/env bash
# talvero-window fed what once crashed it: seven bytes from a child, insert mode (ESC [ 4 h), the
# C1 control U+0080 in UTF-8 and a printable character, with the cursor in column 1; then a C1
# control whose bytes come in three writes. The window goes on and shows what the child draws
# next (a blue screen).
source "$(dirname "$0")/tmux_common.bash" "$1" hostile
source "$(dirname "$0")/window_xvfb.bash"
need_window
trap 'kill "${WINDOW_PID:-}" 2>/dev/null || true; stop_xvfb; cleanup' EXIT
fail() {
  echo "FAIL (window hostile): $*" >&2
  cat "$WORK/window.log" >&2 2>/dev/null || true
  exit 1
}
start_xvfb

cat >"$WORK/child.sh" <<'EOF'
printf '\033[4h\302\200A'
sleep 0.3
printf '\302'; sleep 0.1; printf '!'; sleep 0.1; printf '\201B'
sleep 0.3
printf '\033[4l\033[44m\033[2J'
touch drawn
exec sleep 600
EOF
start_window "$WORK" -- sh "$WORK/child.sh"
S="$WORK/screen.rgb"
waited=0
until [ -e "$WORK/drawn" ]; do
  kill -0 "$WINDOW_PID" 2>/dev/null || fail "the window ended"
  sleep 0.1
  waited=$((waited + 1))
  [ "$waited" -lt 200 ] || fail "the child never drew its screen"
done
waited=0
until shot "$S" && [ "$(pixel "$S" $((PICTURE_X + 300)) $((PICTURE_Y + 200)))" = 0000aa ]; do
  kill -0 "$WINDOW_PID" 2>/dev/null || fail "the window ended"
  waited=$((waited + 1))
  [ "$waited" -lt 100 ] || fail "the window never showed the blue screen"
  sleep 0.1
done
kill -0 "$WINDOW_PID" 2>/dev/null || fail "the window ended"
echo "window fed a C1 control in insert mode: ok"
