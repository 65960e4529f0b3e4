# Helpers for running talvero-window on a private X server (sourced, not run on its own): Xvfb
# with a screen of the window's own size at scale 1 (736 x 416), so that the window fills it
# from 0,0 and the 720 x 400 picture starts at 8,8; screenshots read back as raw RGB bytes.
# Needs WORK (a temporary folder) and BIN (the built programs).
WINDOW_WIDTH=736
WINDOW_HEIGHT=416
PICTURE_X=8
PICTURE_Y=8

# The window's tests: SKIP where the window is not built; a tool that ./test installs missing fails.
need_window() {
  [ -x "$BIN/talvero-window" ] || { echo "talvero-window is not built (no SDL2)"; exit 77; }
  for tool in Xvfb xwd convert xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (./test installs it)" >&2; exit 1; }
  done
}

# Starts the X server; DISPLAY names it from then on. XVFB_PID is its process.
start_xvfb() {
  local waited=0
  rm -f "$WORK/display"
  # -noreset: the server would otherwise start afresh when its last client goes, and a window
  # that connects meanwhile finds no display.
  Xvfb -displayfd 3 -screen 0 "${WINDOW_WIDTH}x${WINDOW_HEIGHT}x24" -nolisten tcp -noreset \
    3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  until [ -s "$WORK/display" ]; do
    sleep 0.05
    waited=$((waited + 1))
    [ "$waited" -lt 200 ] || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; return 1; }
  done
  export DISPLAY=":$(head -n 1 "$WORK/display")"
}

stop_xvfb() {
  [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
}

# Starts the window (arguments as for talvero-window) in the folder $1; WINDOW_PID is its process.
start_window() {
  local dir=$1
  shift
  (cd "$dir" && exec "$BIN/talvero-window" "$@") >"$WORK/window.log" 2>&1 &
  WINDOW_PID=$!
}

# Takes a screenshot of the whole screen into the file $1 (raw RGB, 3 bytes a pixel).
shot() { xwd -root -silent | convert xwd:- -depth 8 "rgb:$1"; }

# The pixel at x,y of a screenshot, as six hex digits ("aa0000").
pixel() {
  od -An -tx1 -v -j $((($3 * WINDOW_WIDTH + $2) * 3)) -N 3 "$1" | tr -d ' \n'
}

# A cell (row and column from 0) of a screenshot as 16 lines of 9 characters: '#' for a pixel
# in the colour $4, '.' for one in the colour $5, '?' for any other.
cell_picture() {
  local file=$1 row=$2 column=$3 fg=$4 bg=$5 y
  for ((y = 0; y < 16; y++)); do
    od -An -tx1 -v -w3 -j $((((PICTURE_Y + row * 16 + y) * WINDOW_WIDTH + PICTURE_X + column * 9) * 3)) \
      -N 27 "$file" | tr -d ' ' |
      awk -v fg="$fg" -v bg="$bg" '{ printf "%s", ($1 == fg ? "#" : $1 == bg ? "." : "?") } END { print "" }'
  done
}
