#!/usr/bin/env bash
# Makes the administrators' guide's picture of talvero-window: the sample menu (talvero-demo) run from
# AUTOEXEC.BAT by talvero-shell in the window on a private X server, saved as PNG.
#
#   docs/window_screenshot.sh BIN-FOLDER [OUTPUT]     (default: docs/images/window.png)
#
# Needs Xvfb, xwd and ImageMagick's convert.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=$(cd "${1:?the folder of the built programs}" && pwd)
OUT=${2:-$HERE/images/window.png}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talvero-screenshot.XXXXXX")
export XDG_STATE_HOME="$WORK/state" LANG=C.UTF-8 LC_ALL=C.UTF-8
source "$HERE/../tests/e2e/window_xvfb.bash"
trap 'kill "${WINDOW_PID:-}" 2>/dev/null || true; stop_xvfb; rm -rf "$WORK"' EXIT

start_xvfb
mkdir "$WORK/drive"
"$BIN/talvero-demo" "$WORK/drive" >/dev/null
start_window "$WORK/drive"
# Until the frame's lower right corner (row 25, column 79) is drawn in the sample's light cyan.
for _ in $(seq 150); do
  shot "$WORK/shot.rgb"
  [ "$(pixel "$WORK/shot.rgb" $((PICTURE_X + 78 * 9 + 3)) $((PICTURE_Y + 24 * 16 + 5)))" = 55ffff ] && break
  sleep 0.1
done
sleep 0.3  # the clock's first drawing settles
xwd -root -silent | convert xwd:- -strip "png:$OUT"
echo "wrote $OUT"
