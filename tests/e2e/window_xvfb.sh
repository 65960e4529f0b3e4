#!/usr/bin/env bash
# talvero-window on a real X server (Xvfb), read back from screenshots: a child that draws a
# frame corner, blinking text and the cursor and sets the border with the window's own sequence;
# full screen and back with Alt+Enter; then the whole cycle from AUTOEXEC.BAT to the menu, a selection typed on the X keyboard and
# back; closing the window hangs up the shell; the setup program's beep through the sound output.
source "$(dirname "$0")/tmux_common.bash" "$1" window
source "$(dirname "$0")/window_xvfb.bash"
need_window
trap 'kill "${WINDOW_PID:-}" 2>/dev/null || true; stop_xvfb; cleanup' EXIT
fail() {
  echo "FAIL (window): $*" >&2
  cat "$WORK/window.log" >&2 2>/dev/null || true
  exit 1
}
start_xvfb

# The double-line corner of the default font, with its ninth column repeating the eighth.
CORNER='.........
.........
.........
.........
.........
..#######
..##.....
..##.####
..##.##..
..##.##..
..##.##..
..##.##..
..##.##..
..##.##..
..##.##..
..##.##..'

# Waits (at most $2 tenths of a second) until the test `$1` passes on a fresh screenshot S.
S="$WORK/shot.rgb"
until_shot() {
  local check=$1 limit=${2:-100} waited=0
  until shot "$S" && eval "$check"; do
    waited=$((waited + 1))
    [ "$waited" -lt "$limit" ] || return 1
    sleep 0.1
  done
}

# ---- a child that draws on its own
cat >"$WORK/child.sh" <<'CHILD'
#!/bin/sh
printf '\033]7701;4\007\033[2J\033[H\033[96;44m\342\225\224\033[0m\033[3;5H\033[5;93;40mBLINK\033[25;37m\033[10;20H'
exec sleep 600
CHILD
chmod +x "$WORK/child.sh"
start_window "$WORK" -- "$WORK/child.sh"
until_shot '[ "$(pixel "$S" 0 0)" = aa0000 ]' || fail "the border never turned red (colour 4)"
for xy in "735 415" "3 200" "730 5" "400 412"; do
  [ "$(pixel "$S" $xy)" = aa0000 ] || fail "the margin at $xy is not the border colour"
done
until_shot '[ "$(cell_picture "$S" 0 0 55ffff 0000aa)" = "$CORNER" ]' ||
  fail "the corner glyph is not light cyan on blue in row 1, column 1: $(cell_picture "$S" 0 0 55ffff 0000aa)"
# BLINK in blinking yellow, and the cursor at row 10, column 20 in white: both phases of each.
text_on=no text_off=no cursor_on=no cursor_off=no
for _ in $(seq 60); do
  shot "$S"
  letter=$(cell_picture "$S" 2 4 ffff55 000000)
  case "$letter" in
    *'#'*) text_on=yes ;;
    *) [ "$letter" = "$(printf '.........\n%.0s' $(seq 16) | head -c 159)" ] && text_off=yes ;;
  esac
  underline=$(cell_picture "$S" 9 19 aaaaaa 000000 | sed -n '14,15p' | tr -d '\n')
  above=$(cell_picture "$S" 9 19 aaaaaa 000000 | sed -n '1,13p' | tr -d '\n.')
  [ -z "$above" ] || fail "the cursor's cell has pixels above its underline: $above"
  [ "$underline" = '##################' ] && cursor_on=yes
  [ "$underline" = '..................' ] && cursor_off=yes
  [ "$text_on$text_off$cursor_on$cursor_off" = yesyesyesyes ] && break
  sleep 0.03
done
[ "$text_on$text_off" = yesyes ] || fail "blinking text did not show both phases (shown $text_on, hidden $text_off)"
[ "$cursor_on$cursor_off" = yesyes ] || fail "the cursor did not blink (shown $cursor_on, hidden $cursor_off)"
# The blink period itself is checked on the window's clock by the unit tests (a screenshot's
# timing under load says nothing about it).
kill "$WINDOW_PID"
wait "$WINDOW_PID" 2>/dev/null || true

# ---- full screen: the picture at 4:3 (509 x 382 on this screen, from 113,17), the rest border;
# Alt+Enter goes back to the window, where the picture starts at 8,8.
start_window "$WORK" --fullscreen -- "$WORK/child.sh"
until_shot '[ "$(pixel "$S" 100 200)" = aa0000 ] && [ "$(pixel "$S" 113 20)" = 0000aa ]' ||
  fail "full screen does not show the picture at 4:3 with the border beside it"
[ "$(pixel "$S" 112 20)" = aa0000 ] && [ "$(pixel "$S" 300 16)" = aa0000 ] ||
  fail "full screen: the border does not end where the picture begins"
xdotool key alt+Return
until_shot '[ "$(pixel "$S" 100 200)" = 000000 ] && [ "$(pixel "$S" 8 8)" = 0000aa ]' ||
  fail "Alt+Enter did not bring the window back"
kill "$WINDOW_PID"
wait "$WINDOW_PID" 2>/dev/null || true

# ---- the menu cycle: AUTOEXEC.BAT, MENU.BAT, the menu; R leaves it for the prompt, MENU is back
DRIVE="$WORK/drive"
mkdir -p "$DRIVE"
"$BIN/talvero-demo" "$DRIVE" >/dev/null
export LANG=C.UTF-8 LC_ALL=C.UTF-8
start_window "$DRIVE"
# The menu's frame: its corner at row 2, column 2 in the sample's light cyan on black.
until_shot '[ "$(cell_picture "$S" 1 1 55ffff 000000)" = "$CORNER" ]' 150 ||
  fail "the menu's frame corner never showed: $(cell_picture "$S" 1 1 55ffff 000000)"
[ "$(pixel "$S" 2 2)" = 000000 ] || fail "the sample's border is not black"
xdotool type --delay 50 r
until_shot '[ "$(cell_picture "$S" 1 1 55ffff 000000)" != "$CORNER" ]' ||
  fail "the R selection did not leave the menu"
xdotool type --delay 50 menu
xdotool key Return
until_shot '[ "$(cell_picture "$S" 1 1 55ffff 000000)" = "$CORNER" ]' 150 ||
  fail "MENU did not bring the menu back"

# Closing the window hangs up the shell and the menu program, which end.
shell=$(pgrep -P "$WINDOW_PID" -x talvero-shell) || fail "no talvero-shell under the window"
kill -TERM "$WINDOW_PID"
for _ in $(seq 50); do kill -0 "$WINDOW_PID" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$WINDOW_PID" 2>/dev/null || fail "the window did not close"
! kill -0 "$shell" 2>/dev/null || fail "talvero-shell still runs after the window closed"

# ---- the setup program's beep (a key outside 1-9 on its main menu) through SDL's disk audio
# driver: one tone of 0.22 s at 800 Hz.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw" start_window "$DRIVE" -- "$BIN/talveros"
until_shot '[ "$(cell_picture "$S" 1 1 55ffff 000000)" = "$CORNER" ]' 150 ||
  fail "the setup program's frame never showed"
xdotool type --delay 50 ' 0'  # any key ends the notice screen; 0 is no choice of the main menu
# The tone is whole once a tenth of a second of silence (4800 samples) follows its last sample.
tone_over() {
  od -An -td2 -v -w2 "$WORK/audio.raw" 2>/dev/null | awk '
    { n++ } $1 + 0 != 0 { last = n } END { exit !(last && n - last >= 4800) }'
}
wait_until 30 "the beep never ended in the audio" tone_over
kill -TERM "$WINDOW_PID"
wait "$WINDOW_PID" 2>/dev/null || true
tone=$(od -An -td2 -v -w2 "$WORK/audio.raw" | awk '
  { v = $1 + 0; n++ }
  v != 0 { if (!first) first = n; last = n }
  v != 0 && prev != 0 && (v < 0) != (prev < 0) { if (!c0) c0 = n; c1 = n; crossings++ }
  v != 0 { prev = v }
  END { if (!first || crossings < 3) { print "none"; exit }
        printf "%.4f %.1f\n", (last - first + 1) / 48000, (crossings - 1) / 2 / ((c1 - c0) / 48000) }')
read -r seconds hertz <<<"$tone"
[ "$seconds" != none ] || fail "the beep made no sound"
echo "beep: $seconds s, $hertz Hz"
awk -v s="$seconds" -v h="$hertz" 'BEGIN { exit !(s >= 0.21 && s <= 0.23 && h >= 792 && h <= 808) }' ||
  fail "the beep is $seconds s of $hertz Hz, not 0.22 s of 800 Hz"
echo "window: ok"
