#!/usr/bin/env bash
# Measures the programs on a pseudo-terminal as a user's terminal meets them: the time from exec
# to the first complete frame (against `dialog --menu` and a trivial program measured the same
# way in the same run), the processor time and wakeups while a program waits for a key, the bytes
# of the first frame against the shortest encoding of its cells, a lone Esc's way to the program,
# and the bytes of a typed character and of a clock change.
#
#   bench/measure.sh BIN-FOLDER [RUNS] [IDLE-SECONDS]     (defaults: 15 runs, 10 seconds)
#
# Needs talvero-ptymeasure and talvero-ttyprobe from the build; dialog and tmux when present.
set -euo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8 TERM=xterm-256color

BIN=$(cd "${1:?the folder of the built programs}" && pwd)
RUNS=${2:-15}
IDLE=${3:-10}
MEASURE="$BIN/talvero-ptymeasure"
PROBE="$BIN/talvero-ttyprobe"
[ -x "$MEASURE" ] && [ -x "$PROBE" ] || { echo "build talvero-ptymeasure and talvero-ttyprobe first" >&2; exit 2; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talvero-measure.XXXXXX")
SOCKET="talvero-measure-$$"
cleanup() {
  tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT
export XDG_STATE_HOME="$WORK/state"
export TMUX_TMPDIR="$WORK"  # the socket goes with the folder

MENU_DIR="$WORK/menu"
mkdir -p "$MENU_DIR"
if [ -x "$BIN/talvero-demo" ]; then "$BIN/talvero-demo" --sample "$MENU_DIR" >/dev/null; fi

value() { sed -n "s/^$1: //p"; }
calc() { awk "BEGIN { printf \"%.2f\", $1 }"; }
# The median and the least of a column of numbers.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)], v[1]; else print "n/a n/a" }'; }

# startup NAME DIR COMMAND...: the median time to the first frame over RUNS runs.
startup() {
  local name=$1 dir=$2
  shift 2
  for ((i = 0; i < RUNS; i++)); do
    (cd "$dir" && "$MEASURE" -- "$@") | value first_frame_ms
  done | median >"$WORK/startup.$name"
}

echo "== start-up: exec to the first complete frame over $RUNS runs (ms; the least is the least disturbed"
echo "   by other work on the machine)"
startup floor "$WORK" /bin/echo x
have_dialog=no
if command -v dialog >/dev/null; then
  have_dialog=yes
  startup dialog "$WORK" dialog --menu Choose 20 60 10 1 One 2 Two 3 Three 4 Four
fi
startup probe "$WORK" "$PROBE"
startup talvero "$MENU_DIR" "$BIN/talvero"
startup talveros "$MENU_DIR" "$BIN/talveros"
read -r floor floorLeast <"$WORK/startup.floor"
for name in floor dialog probe talvero talveros; do
  [ -f "$WORK/startup.$name" ] || continue
  read -r ms least <"$WORK/startup.$name"
  printf '%-10s median %6.2f, least %6.2f  (above the floor: %s, %s)\n' "$name" "$ms" "$least" \
    "$(calc "$ms - $floor")" "$(calc "$least - $floorLeast")"
done
if [ "$have_dialog" = yes ]; then
  read -r dialog dialogLeast <"$WORK/startup.dialog"
  for name in talvero talveros; do
    read -r ms least <"$WORK/startup.$name"
    verdict=$(awk "BEGIN { print ($ms <= $dialog / 2 && $least <= $dialogLeast / 2) ? \"ok\" : \"OVER\" }")
    printf '%s: median %s ms against half of dialog %s ms; least %s against %s -> %s\n' "$name" \
      "$ms" "$(calc "$dialog / 2")" "$least" "$(calc "$dialogLeast / 2")" "$verdict"
  done
else
  echo "(dialog is not installed: no comparison)"
fi

echo
echo "== waiting for a key, $IDLE s (targets: under 0.05 % of a core, at most 2 wakeups a second)"
for name in probe talvero; do
  if [ "$name" = probe ]; then cmd=("$PROBE"); dir=$WORK; else cmd=("$BIN/talvero"); dir=$MENU_DIR; fi
  (cd "$dir" && "$MEASURE" --idle "$IDLE" -- "${cmd[@]}") >"$WORK/idle.$name"
  printf '%-8s cpu %s %%, %s wakeups/s, %s bytes/s\n' "$name" \
    "$(value idle_cpu_percent <"$WORK/idle.$name")" \
    "$(value idle_wakeups_per_second <"$WORK/idle.$name")" \
    "$(value idle_bytes_per_second <"$WORK/idle.$name")"
done
echo "(the probe's clock shows seconds: its bytes per second are the cost of one clock change; target under 100)"

echo
echo "== lone Esc to the program (target: within 30 ms); a typed character (target: under 20 bytes)"
"$MEASURE" --esc 30 --echo --end '\e[21~' -- "$PROBE" >"$WORK/keys"
printf 'Esc latency: median %s ms, max %s ms\n' "$(value esc_latency_ms_median <"$WORK/keys")" \
  "$(value esc_latency_ms_max <"$WORK/keys")"
printf 'typed character echoed in %s bytes\n' "$(value echo_bytes <"$WORK/keys")"

echo
echo "== the menu's first frame against the shortest encoding of its cells (target: at most 1.3)"
if command -v tmux >/dev/null && [ -s "$MENU_DIR/TALVERO.DAT" ]; then
  for term in xterm-256color tmux-256color; do
    bytes=$(cd "$MENU_DIR" && TERM=$term "$MEASURE" -- "$BIN/talvero" | value first_frame_bytes)
    printf 'set -g status off\nset -g default-terminal %s\n' "$term" >"$WORK/tmux.conf"
    tmux -L "$SOCKET" -f "$WORK/tmux.conf" new-session -d -s m -x 80 -y 25 "cd '$MENU_DIR' && '$BIN/talvero'"
    sleep 1
    # The glyphs of the 2000 cells alone: each row's text padded to 80 columns.
    tmux -L "$SOCKET" capture-pane -p -N -t m | head -25 | tr -d '\n' >"$WORK/cells"
    glyphs=$(( $(wc -c <"$WORK/cells") + 2000 - $(wc -m <"$WORK/cells") ))
    tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true
    printf '%-15s first frame %5s bytes, cells %5s bytes -> %s\n' "$term" "$bytes" "$glyphs" \
      "$(calc "$bytes / $glyphs")"
  done
else
  echo "(needs tmux and talvero-demo's sample menu)"
fi
