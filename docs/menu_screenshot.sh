#!/usr/bin/env bash
# Makes the README's picture of the menu in a terminal: the demo menu (talvero-demo) brought up
# by talvero-shell from AUTOEXEC.BAT in an xterm of 80 x 25 on a private X server, saved as PNG.
#
#   docs/menu_screenshot.sh BIN-FOLDER [OUTPUT]     (default: docs/images/menu.png)
#
# Needs Xvfb, xterm, xdotool, xwd and ImageMagick's convert.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=$(cd "${1:?the folder of the built programs}" && pwd)
OUT=${2:-$HERE/images/menu.png}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talvero-screenshot.XXXXXX")
export XDG_STATE_HOME="$WORK/state" LANG=C.UTF-8 LC_ALL=C.UTF-8
source "$HERE/../tests/e2e/window_xvfb.bash"
WINDOW_WIDTH=1100 WINDOW_HEIGHT=700
trap 'kill "${TERM_PID:-}" 2>/dev/null || true; stop_xvfb; rm -rf "$WORK"' EXIT

start_xvfb
mkdir "$WORK/drive"
"$BIN/talvero-demo" "$WORK/drive" >/dev/null
(cd "$WORK/drive" && exec xterm -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 11 -u8 \
  -bg black -fg gray -xrm 'XTerm*borderWidth: 0' -xrm 'XTerm*internalBorder: 0' \
  -title TALVERO -e env TERM=xterm-256color "$BIN/talvero-shell") >"$WORK/xterm.log" 2>&1 &
TERM_PID=$!
# Until the terminal's window is there and the menu's prompt line has been drawn in it.
window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^TALVERO$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no xterm window came" >&2; cat "$WORK/xterm.log" >&2; exit 1; }
for _ in $(seq 100); do
  [ -e "$WORK/drive/PROCESSI.BAT" ] && break
  sleep 0.1
done
sleep 1.5  # the menu's first drawing and its clock settle
xwd -id "$window" -silent | convert xwd:- -strip "png:$OUT"
echo "wrote $OUT"
