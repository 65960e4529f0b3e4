#!/usr/bin/env bash
# talvero-window's full screen on a bare X server (no window manager, as in a kiosk) larger than
# the window: Alt+Enter makes the window cover the screen with the picture at 4:3 in the border
# colour, and a second Alt+Enter puts it back where it was at its size; twice over.
source "$(dirname "$0")/tmux_common.bash" "$1" fullscreen
source "$(dirname "$0")/window_xvfb.bash"
need_window
WINDOW_WIDTH=1024
WINDOW_HEIGHT=768
trap 'kill "${WINDOW_PID:-}" 2>/dev/null || true; stop_xvfb; cleanup' EXIT
fail() {
  echo "FAIL (window full screen): $*" >&2
  cat "$WORK/window.log" >&2 2>/dev/null || true
  exit 1
}
start_xvfb
S="$WORK/shot.rgb"
until_shot() {
  local check=$1 waited=0
  until shot "$S" && eval "$check"; do
    waited=$((waited + 1))
    [ "$waited" -lt 100 ] || return 1
    sleep 0.1
  done
}

# A red border around a blue picture.
cat >"$WORK/child.sh" <<'CHILD'
#!/bin/sh
printf '\033]7701;4\007\033[44m\033[2J\033[H'
exec sleep 600
CHILD
chmod +x "$WORK/child.sh"
start_window "$WORK" -- "$WORK/child.sh"
# The window of 736 x 416 in the middle of the screen, from 144,176; the root around it is black.
windowed='[ "$(pixel "$S" 2 2)" = 000000 ] && [ "$(pixel "$S" 148 180)" = aa0000 ] &&
  [ "$(pixel "$S" 160 190)" = 0000aa ] && [ "$(pixel "$S" 140 300)" = 000000 ] &&
  [ "$(pixel "$S" 884 596)" = 000000 ]'
# The whole screen: the border to its edges, the picture in the middle.
covering='[ "$(pixel "$S" 2 2)" = aa0000 ] && [ "$(pixel "$S" 1021 765)" = aa0000 ] &&
  [ "$(pixel "$S" 512 384)" = 0000aa ] && [ "$(pixel "$S" 140 300)" = 0000aa ]'
until_shot "$windowed" || fail "the window did not show in the middle of the screen"
for round in 1 2; do
  xdotool mousemove 512 384 key alt+Return
  until_shot "$covering" || fail "round $round: Alt+Enter did not cover the screen with the picture"
  xdotool mousemove 512 384 key alt+Return
  until_shot "$windowed" || fail "round $round: a second Alt+Enter did not bring the window back"
done
kill "$WINDOW_PID"
wait "$WINDOW_PID" 2>/dev/null || true
echo "window full screen without a window manager: ok"
