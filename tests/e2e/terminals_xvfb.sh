#!/usr/bin/env bash
# The menu and the key probe in real terminal emulators (xterm, urxvt, st) on a private X server,
# each with its own TERM and no colour variable set: the PC's brown in the margin around the
# screen (the border colour) and in a cell of the menu, read from screenshots; the keys typed on the X keyboard as the probe reads
# them; and the terminal as it was found afterwards: what it answers about its palette and modes,
# the bytes its keys send, and how it looks (cursor shape and blinking, its 16 colours).
source "$(dirname "$0")/tmux_common.bash" "$1" terminals
source "$(dirname "$0")/window_xvfb.bash"
WINDOW_WIDTH=1024
WINDOW_HEIGHT=768
for tool in Xvfb xwd convert xdotool xterm urxvt st; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (./test installs it)"; exit 77; }
done
for program in talvero talvero-demo talvero-ttyprobe; do
  [ -x "$BIN/$program" ] || { echo "SKIP: $BIN/$program is not built"; exit 77; }
done
TERMINAL_PID=
trap '[ -z "$TERMINAL_PID" ] || kill "$TERMINAL_PID" 2>/dev/null || true; stop_xvfb; cleanup' EXIT
fail() {
  echo "FAIL (${NAME:-terminals}): $*" >&2
  exit 1
}
start_xvfb

# The menu: yellow text on brown, in a brown border.
MENU="$WORK/menu"
mkdir -p "$MENU"
"$BIN/talvero-demo" --sample "$MENU" >/dev/null
sed -i '1s/^[^"]*"/ 14 6 6 15 "/' "$MENU/TALVERO.DAT"

# Each X key name and the key as the probe reads it: 50 keys. F10 is left out, as it ends the
# probe, and so are F11 and F12, which rxvt sends as Shift+F1 and Shift+F2.
KEYS=(
  Up 0\;72 Down 0\;80 Left 0\;75 Right 0\;77 Home 0\;71 End 0\;79 Prior 0\;73 Next 0\;81
  Insert 0\;82 Delete 0\;83 F1 0\;59 F2 0\;60 F3 0\;61 F4 0\;62 F5 0\;63 F6 0\;64 F7 0\;65
  F8 0\;66 F9 0\;67 ctrl+F10 0\;103 alt+F10 0\;113
  shift+F1 0\;84 shift+F2 0\;85 shift+F3 0\;86 shift+F4 0\;87 shift+F5 0\;88 shift+F10 0\;93
  ctrl+F1 0\;94 ctrl+F2 0\;95 ctrl+F3 0\;96 ctrl+F4 0\;97 ctrl+F5 0\;98
  alt+F1 0\;104 alt+F2 0\;105 alt+F3 0\;106 alt+F4 0\;107 alt+F5 0\;108
  ctrl+Home 0\;119 ctrl+End 0\;117 ctrl+Left 0\;115 ctrl+Right 0\;116 ctrl+Prior 0\;132
  ctrl+Next 0\;118 alt+a 0\;30 alt+z 0\;44 BackSpace 8 Return 13 Tab 9 shift+Tab 0\;15 a 97
)

# Keys a terminal sends as the same bytes as another key, so that no program can tell them
# apart: st sends Ctrl+Home as Home.
declare -A SAME_AS=([st]="ctrl+Home 0;71")

# What runs in the terminal: the terminal's state, the menu, the probe, the state again. Each step
# leaves a file for the driver below, which types, takes screenshots and waits for the next.
cat >"$WORK/session.sh" <<EOF
W=$WORK/\$1
export LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_STATE_HOME=$WORK/state
# Reads what the terminal sends into the file \$1 until it holds the text \$2 (a pattern of grep):
# at most 30 seconds.
read_until() {
  : >"\$1"
  for _ in \$(seq 300); do
    dd bs=65536 count=1 iflag=nonblock 2>/dev/null >>"\$1"
    grep -aq -- "\$2" "\$1" && return
    sleep 0.1
  done
}
# What the terminal answers about its 16 colours and its modes (cursor keys, autowrap, cursor
# shown, keypad, Meta sends Esc, Alt sends Esc, blinking) and its cursor shape. The answer to the
# last question (the device attributes, ESC [ ? ... c) comes after all the others.
state() {
  stty raw -echo
  for i in \$(seq 0 15); do printf '\\033]4;%d;?\\a' "\$i"; done
  for mode in 1 7 25 66 1036 1039 12; do printf '\\033[?%d\$p' "\$mode"; done
  printf '\\033P\$q q\\033\\\\\\033[c'
  read_until "\$W.\$1.answers" '\\[?[0-9;]*c'
  od -An -c <"\$W.\$1.answers" >"\$W.\$1.state"
  stty sane
}
# The bytes of the keys the driver types now, the last of them a plain z.
keys() {
  stty raw -echo
  touch "\$W.\$1.keys-ready"
  read_until "\$W.\$1.key-bytes" z
  od -An -c <"\$W.\$1.key-bytes" >"\$W.\$1.keys"
  stty sane
}
# A picture of the terminal's own colours and its cursor, for screenshots.
look() {
  printf '\\033[H\\033[2J'
  for c in 0 1 2 3 4 5 6 7; do printf '\\033[4%dm  ' "\$c"; done
  for c in 0 1 2 3 4 5 6 7; do printf '\\033[10%dm  ' "\$c"; done
  printf '\\033[0m\\r\\nready> '
  touch "\$W.\$1.look"
  for _ in \$(seq 200); do [ -e "\$W.\$1.looked" ] && break; sleep 0.1; done
}
state before; keys before; look before
cd "$MENU" && "$BIN/talvero"; echo \$? >"\$W.menu-status"
TALVERO_PROBE_LOG="\$W.probe" TALVERO_PROBE_PID="\$W.probe-pid" "$BIN/talvero-ttyprobe"
echo \$? >"\$W.probe-status"
state after; keys after; look after
touch "\$W.done"
sleep 60
EOF

wait_file() {  # wait_file FILE [TENTHS]
  local waited=0
  while [ ! -e "$1" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt "${2:-150}" ] || fail "no $(basename "$1")"
  done
}

near_brown() {  # near_brown "r g b": within 5 of 170,85,0
  local r g b
  [ "$1" != none ] || return 1
  read -r r g b <<<"$1"
  [ $((r > 165 && r < 175 && g > 80 && g < 90 && b < 6)) = 1 ]
}

# The terminal's window stands at 0,0 on a black screen, and the menu fills it (its 90 x 27 cells,
# the margin in the border colour): its size is where the black begins. MARGIN is a pixel in the
# middle of the margin's cell at column 3, row 14; CELL one of a blank cell of the screen (column
# 10, row 14), in the menu's background.
sample_colours() {
  shot "$WORK/shot.rgb"
  read -r MARGIN CELL < <(python3 - "$WORK/shot.rgb" "$WINDOW_WIDTH" "$WINDOW_HEIGHT" <<'PY'
import sys
data, w, h = open(sys.argv[1], "rb").read(), int(sys.argv[2]), int(sys.argv[3])
px = lambda x, y: tuple(data[(y * w + x) * 3:(y * w + x) * 3 + 3])
right = next((x for x in range(w - 1, 0, -1) if px(x, 200) != (0, 0, 0)), 0)
bottom = next((y for y in range(h - 1, 0, -1) if px(100, y) != (0, 0, 0)), 0)
show = lambda p: ",".join(map(str, p))
print(show(px(right * 5 // 180, bottom // 2)), show(px(right * 19 // 180, bottom // 2)))
PY
)
  MARGIN=${MARGIN//,/ }
  CELL=${CELL//,/ }
}

# Screenshots of the look() picture a few times over (a blinking cursor shows as two pictures).
looks() {
  local i
  for i in 1 2 3 4 5; do
    xwd -root -silent | convert xwd:- -crop 700x300+0+0 -depth 8 rgb:- | md5sum | cut -c1-32
    sleep 0.35
  done | sort -u
}

type_keys() { xdotool mousemove 200 150 key --delay 40 "$@"; }

# The look() picture is on the screen: its first row shows a dozen colours or more (nothing else
# the terminal shows has as many), at most 30 seconds.
picture_drawn() {
  [ "$(xwd -root -silent | convert xwd:- -crop 700x6+0+3 -depth 8 rgb:- | python3 -c '
import sys
d = sys.stdin.buffer.read()
print(len({d[i:i + 3] for i in range(0, len(d) - 2, 3)}))')" -ge 12 ]
}
wait_drawn() {
  local waited=0
  until picture_drawn; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 300 ] || fail "the terminal never showed the picture of its colours"
  done
}

REPORT=""
for NAME in ${TERMINALS:-xterm urxvt st}; do
  rm -f "$WORK/$NAME".*
  case $NAME in
    xterm) command=(xterm -geometry 90x27+0+0 -e) ;;
    urxvt) command=(urxvt +sb -geometry 90x27+0+0 -e) ;;
    st) command=(st -g 90x27+0+0 -e) ;;
  esac
  env -u COLORTERM -u TALVERO_PALETTE -u TERM "${command[@]}" bash "$WORK/session.sh" "$NAME" \
    >"$WORK/$NAME.log" 2>&1 &
  TERMINAL_PID=$!
  wait_file "$WORK/$NAME.before.keys-ready"
  type_keys Delete Insert Home Up z
  wait_file "$WORK/$NAME.before.look"
  wait_drawn
  looks >"$WORK/$NAME.look-before"
  touch "$WORK/$NAME.before.looked"

  # The menu: its first frame, then the PC's colours once the terminal has answered.
  for _ in $(seq 1 120); do
    sample_colours
    near_brown "$MARGIN" && near_brown "$CELL" && break
    sleep 0.25
  done
  near_brown "$MARGIN" || fail "the margin (the border colour) is $MARGIN, not brown (170 85 0)"
  near_brown "$CELL" || fail "a cell of the menu's background is $CELL, not brown (170 85 0)"
  REPORT+="$NAME: margin $MARGIN, cell $CELL"$'\n'
  type_keys r
  wait_file "$WORK/$NAME.menu-status"

  # The probe reads keys in raw mode from before it notes its process id.
  wait_file "$WORK/$NAME.probe-pid"
  expected=""
  names=()
  same=${SAME_AS[$NAME]:-}
  for ((i = 0; i < ${#KEYS[@]}; i += 2)); do
    names+=("${KEYS[i]}")
    if [ "${same%% *}" = "${KEYS[i]}" ]; then
      expected+="$same"$'\n'
    else
      expected+="${KEYS[i]} ${KEYS[i + 1]}"$'\n'
    fi
  done
  type_keys "${names[@]}"
  for _ in $(seq 1 300); do
    [ "$(wc -l <"$WORK/$NAME.probe" 2>/dev/null || echo 0)" -ge 50 ] && break
    sleep 0.1
  done
  # F10 (0;68, the log's last line) ends the probe: every key typed before it is in the log once
  # the probe has ended.
  type_keys F10
  wait_file "$WORK/$NAME.probe-status"
  [ "$(cat "$WORK/$NAME.probe-status")" = 0 ] || fail "the probe ended with $(cat "$WORK/$NAME.probe-status")"
  got=$(paste -d ' ' <(printf '%s\n' "${names[@]}") <(head -n 50 "$WORK/$NAME.probe"))
  wrong=$(diff <(printf '%s' "$expected") <(printf '%s\n' "$got") | grep '^>' | cut -c3- | tr '\n' ',' || true)
  [ "$(wc -l <"$WORK/$NAME.probe")" -eq 51 ] && [ "$(tail -n 1 "$WORK/$NAME.probe")" = "0;68" ] &&
    [ -z "$wrong" ] ||
    fail "keys read as expected: $((50 - $(printf '%s' "$wrong" | tr -cd ',' | wc -c))) of 50; wrong: $wrong; all: $(tr '\n' ' ' <"$WORK/$NAME.probe")"

  wait_file "$WORK/$NAME.after.keys-ready"
  type_keys Delete Insert Home Up z
  wait_file "$WORK/$NAME.after.look"
  wait_drawn
  looks >"$WORK/$NAME.look-after"
  touch "$WORK/$NAME.after.looked"
  wait_file "$WORK/$NAME.done"
  cmp -s "$WORK/$NAME.before.state" "$WORK/$NAME.after.state" ||
    fail "the terminal's answers changed: before $(tr -s ' \n' ' ' <"$WORK/$NAME.before.state") after $(tr -s ' \n' ' ' <"$WORK/$NAME.after.state")"
  [ -s "$WORK/$NAME.before.keys" ] || fail "no key bytes arrived before the programs ran"
  cmp -s "$WORK/$NAME.before.keys" "$WORK/$NAME.after.keys" ||
    fail "the keys send other bytes: before $(tr -s ' \n' ' ' <"$WORK/$NAME.before.keys") after $(tr -s ' \n' ' ' <"$WORK/$NAME.after.keys")"
  cmp -s "$WORK/$NAME.look-before" "$WORK/$NAME.look-after" ||
    fail "the terminal looks different afterwards (cursor shape or blinking, its colours)"
  kill "$TERMINAL_PID" 2>/dev/null || true
  wait "$TERMINAL_PID" 2>/dev/null || true
  TERMINAL_PID=
done
printf '%s' "$REPORT"
echo "terminals under X: ok"
