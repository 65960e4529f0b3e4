#!/usr/bin/env bash
# The menu and the key probe in real terminal emulators on a private X server: xterm, urxvt and
# st, and where installed sakura (VTE), konsole, kitty, alacritty and GNU screen in xterm; each with its own TERM,
# without COLORTERM and with it. In every run of the menu under the shell, the PC's brown in the
# margin around the screen (the border colour) and in a cell of the menu, read from screenshots;
# after each way the menu ends there (its normal end, SIGINT, SIGTERM, SIGKILL), the terminal as
# it was found: what it answers about its 16 colours, its cursor style and its modes. In xterm,
# urxvt and st without COLORTERM besides: the keys typed on the X keyboard as the probe reads
# them, and afterwards the bytes its keys send and how it looks (cursor shape and blinking, its
# 16 colours).
source "$(dirname "$0")/tmux_common.bash" "$1" terminals
source "$(dirname "$0")/window_xvfb.bash"
WINDOW_WIDTH=1024
WINDOW_HEIGHT=768
for tool in Xvfb xwd convert xdotool xterm urxvt st; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (./test installs it)"; exit 77; }
done
for program in talvero talvero-shell talvero-demo talvero-ttyprobe; do
  [ -x "$BIN/$program" ] || { echo "SKIP: $BIN/$program is not built"; exit 77; }
done
TERMINAL_PID=
trap '[ -z "$TERMINAL_PID" ] || kill "$TERMINAL_PID" 2>/dev/null || true; stop_xvfb; cleanup' EXIT
fail() {
  echo "FAIL (${RUN:-terminals}): $*" >&2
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

# The ways the menu ends under the shell: its own end (the R selection) and the signals; SIGKILL
# last, after the probe, whose look would show any colour it left.
ENDINGS=(normal INT TERM)

# What runs in the terminal: the terminal's state, then the menu under the shell once for each
# ending (the driver ends it; the state after each), then with KEYS set the probe and the state,
# keys and look again. Each step leaves a file for the driver below, which types, takes
# screenshots and waits for the next.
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
  od -An -c <"\$W.\$1.answers" | tr -s ' \\n' '  ' >"\$W.\$1.state"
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
state before
[ -z "\$KEYS" ] || { keys before; look before; }
cd "$MENU"
menu() {
  bash -c 'echo \$\$ >"\$1"; exec "\$2" -c TALVERO' shell "\$W.\$1.shell" "$BIN/talvero-shell"
  state "\$1"
}
for ending in ${ENDINGS[*]}; do menu "\$ending"; done
if [ -n "\$KEYS" ]; then
  TALVERO_PROBE_LOG="\$W.probe" TALVERO_PROBE_PID="\$W.probe-pid" "$BIN/talvero-ttyprobe"
  echo \$? >"\$W.probe-status"
  state after; keys after; look after
fi
menu KILL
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

same_state() {  # same_state NAME: the terminal answers after NAME as it did before the programs
  local before after
  before=$(cat "$WORK/$RUN.before.state")
  after=$(cat "$WORK/$RUN.$1.state")
  [ "$before" = "$after" ] || fail "after $1 the terminal's answers changed: before $before after $after"
}

# The menu under the shell: its first frame, then the PC's colours once the terminal has
# answered; then ended the way given, and the terminal as found.
menu_run() {  # menu_run ENDING
  local shell menu=
  wait_file "$WORK/$RUN.$1.shell"
  shell=$(cat "$WORK/$RUN.$1.shell")
  for _ in $(seq 1 100); do
    menu=$(pgrep -P "$shell" -x talvero || true)
    [ -z "$menu" ] || break
    sleep 0.1
  done
  [ -n "$menu" ] || fail "the menu did not start under the shell"
  for _ in $(seq 1 120); do
    sample_colours
    near_brown "$MARGIN" && near_brown "$CELL" && break
    sleep 0.25
  done
  near_brown "$MARGIN" || fail "the margin (the border colour) is $MARGIN, not brown (170 85 0)"
  near_brown "$CELL" || fail "a cell of the menu's background is $CELL, not brown (170 85 0)"
  case $1 in
    normal) type_keys r ;;
    *) kill "-$1" "$menu" ;;
  esac
  wait_file "$WORK/$RUN.$1.state" 200
  same_state "$1"
}

# The probe: every key typed on the X keyboard read as the PC's.
key_probe() {
  local expected="" names=() same got wrong i
  # The probe reads keys in raw mode from before it notes its process id.
  wait_file "$WORK/$RUN.probe-pid"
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
    [ "$(wc -l <"$WORK/$RUN.probe" 2>/dev/null || echo 0)" -ge 50 ] && break
    sleep 0.1
  done
  # F10 (0;68, the log's last line) ends the probe: every key typed before it is in the log once
  # the probe has ended.
  type_keys F10
  wait_file "$WORK/$RUN.probe-status"
  [ "$(cat "$WORK/$RUN.probe-status")" = 0 ] || fail "the probe ended with $(cat "$WORK/$RUN.probe-status")"
  got=$(paste -d ' ' <(printf '%s\n' "${names[@]}") <(head -n 50 "$WORK/$RUN.probe"))
  wrong=$(diff <(printf '%s' "$expected") <(printf '%s\n' "$got") | grep '^>' | cut -c3- | tr '\n' ',' || true)
  [ "$(wc -l <"$WORK/$RUN.probe")" -eq 51 ] && [ "$(tail -n 1 "$WORK/$RUN.probe")" = "0;68" ] &&
    [ -z "$wrong" ] ||
    fail "keys read as expected: $((50 - $(printf '%s' "$wrong" | tr -cd ',' | wc -c))) of 50; wrong: $wrong; all: $(tr '\n' ' ' <"$WORK/$RUN.probe")"
}

# How each terminal is started with a command, at 90 x 27 cells in the corner.
terminal_command() {
  case $1 in
    xterm) command=(xterm -geometry 90x27+0+0 -e) ;;
    urxvt) command=(urxvt +sb -geometry 90x27+0+0 -e) ;;
    st) command=(st -g 90x27+0+0 -e) ;;
    sakura) command=(sakura --columns 90 --rows 27 -x) ;;
    konsole) command=(konsole --nofork --hide-menubar --hide-tabbar -p TerminalColumns=90 -p TerminalRows=27 -e) ;;
    kitty) command=(kitty -o initial_window_width=90c -o initial_window_height=27c -o remember_window_size=no) ;;
    alacritty) command=(alacritty -o window.dimensions.columns=90 -o window.dimensions.lines=27 -e) ;;
    # GNU screen in xterm, without the user's settings.
    screen) command=(xterm -geometry 90x27+0+0 -e screen -c /dev/null) ;;
  esac
}

REPORT=""
for NAME in ${TERMINALS:-xterm urxvt st sakura konsole kitty alacritty screen}; do
  if ! command -v "$NAME" >/dev/null; then
    REPORT+="$NAME: SKIP, not installed (./test installs it)"$'\n'
    continue
  fi
  terminal_command "$NAME"
  for colorterm in "" truecolor; do
    RUN=$NAME${colorterm:+-$colorterm}
    # The keys and the terminal's look in xterm, urxvt and st, without COLORTERM.
    keys=
    case $NAME in xterm | urxvt | st) [ -n "$colorterm" ] || keys=1 ;; esac
    rm -f "$WORK/$RUN".*
    session=(bash "$WORK/session.sh" "$RUN")
    # sakura takes the command as one line.
    [ "$NAME" != sakura ] || session=("bash '$WORK/session.sh' '$RUN'")
    env -u COLORTERM -u TALVERO_PALETTE -u TERM -u VTE_VERSION -u KONSOLE_VERSION \
      ${colorterm:+COLORTERM=$colorterm} KEYS=$keys "${command[@]}" "${session[@]}" \
      >"$WORK/$RUN.log" 2>&1 &
    TERMINAL_PID=$!
    if [ -n "$keys" ]; then
      wait_file "$WORK/$RUN.before.keys-ready"
      type_keys Delete Insert Home Up z
      wait_file "$WORK/$RUN.before.look"
      wait_drawn
      looks >"$WORK/$RUN.look-before"
      touch "$WORK/$RUN.before.looked"
    fi
    for ending in "${ENDINGS[@]}"; do menu_run "$ending"; done
    REPORT+="$RUN: margin $MARGIN, cell $CELL"$'\n'
    if [ -n "$keys" ]; then
      key_probe
      wait_file "$WORK/$RUN.after.keys-ready"
      type_keys Delete Insert Home Up z
      wait_file "$WORK/$RUN.after.look"
      wait_drawn
      looks >"$WORK/$RUN.look-after"
      touch "$WORK/$RUN.after.looked"
      wait_file "$WORK/$RUN.after.state" 200
      same_state after
      [ -s "$WORK/$RUN.before.keys" ] || fail "no key bytes arrived before the programs ran"
      cmp -s "$WORK/$RUN.before.keys" "$WORK/$RUN.after.keys" ||
        fail "the keys send other bytes: before $(tr -s ' \n' ' ' <"$WORK/$RUN.before.keys") after $(tr -s ' \n' ' ' <"$WORK/$RUN.after.keys")"
      cmp -s "$WORK/$RUN.look-before" "$WORK/$RUN.look-after" ||
        fail "the terminal looks different afterwards (cursor shape or blinking, its colours)"
    fi
    menu_run KILL
    wait_file "$WORK/$RUN.done"
    kill "$TERMINAL_PID" 2>/dev/null || true
    wait "$TERMINAL_PID" 2>/dev/null || true
    TERMINAL_PID=
  done
done
printf '%s' "$REPORT"
echo "terminals under X: ok"
