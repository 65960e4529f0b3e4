#!/usr/bin/env bash
# DOS programs of the drive, chosen in the menu, run in DOSBox (here with SDL's dummy drivers, so
# no window shows): one writes its arguments and the current folder into the drive, one ends with
# an exit code that IF ERRORLEVEL sees, one loops until Ctrl+C ends it; the menu comes back after
# each and no DOSBox is left. Without a display, without DOSBox and in a locked session that does
# not allow them, a DOS program runs nothing and says why.
source "$(dirname "$0")/shell_common.bash"
PROGRAMS="$BIN/../dos_programs"
command -v dosbox >/dev/null || { echo "SKIP: dosbox is not installed"; exit 77; }
[ -f "$PROGRAMS/ARGS.COM" ] || { echo "SKIP: the DOS test programs are not assembled (no nasm)"; exit 77; }

mkdir -p "$DRIVE/PROGS" "$DRIVE/WORK"
cp "$PROGRAMS"/*.COM "$DRIVE/PROGS/"
write_menu_data 'DOS PROGRAMS' \
  ' 5 "A - Arguments"' ' 0 "CD \WORK"' ' 0 "\PROGS\ARGS one  two"' ' 0 "CD \"' ' 0 "MENU"' \
  ' 6 "E - Exit code"' ' 0 "PROGS\EXITCODE 3"' ' 0 "IF ERRORLEVEL 3 ECHO three>L3.TXT"' \
  ' 0 "IF ERRORLEVEL 4 ECHO four>L4.TXT"' ' 0 "MENU"' \
  ' 7 "L - Loop"' ' 0 "CD \WORK"' ' 0 "\PROGS\LOOP"' ' 0 "CD \"' ' 0 "MENU"' \
  ' 8 "R - Return to DOS"' ' 0 "REM back at the prompt"'
"$BIN/talvero-demo" "$DRIVE" >/dev/null

# Waits until the file is there, at most 60 seconds (DOSBox starts slowly on a busy machine).
wait_file() {
  local waited=0
  until [ -f "$1" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 600 ] || fail "$2"
  done
}
# The DOSBox started by the shell (its child), if any.
dosbox_pid() { pgrep -P "$(shell_pid)" -x dosbox || true; }

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
start_shell
wait_for 'Please enter your selection:' 30

type_text 'a'
wait_file "$DRIVE/WORK/ARGS.TXT" "the program of selection A never ran"
wait_for 'A - Arguments' 60
[ "$(cat "$DRIVE/WORK/ARGS.TXT")" = " one  two|WORK" ] ||
  fail "the program got '$(cat "$DRIVE/WORK/ARGS.TXT")', not its arguments and folder"

type_text 'e'
wait_file "$DRIVE/L4.TXT" "the batch lines after the program of selection E never ran"
wait_for 'E - Exit code' 60
[ "$(cat "$DRIVE/L3.TXT")" = "$(printf 'three\r')" ] || fail "ERRORLEVEL 3 did not hold after exit code 3"
[ ! -s "$DRIVE/L4.TXT" ] || fail "ERRORLEVEL 4 held after exit code 3"

type_text 'l'
wait_file "$DRIVE/WORK/LOOPING.TXT" "the looping program never ran"
looping=$(dosbox_pid)
[ -n "$looping" ] || fail "no DOSBox runs the looping program"
t send-keys -t main C-c
wait_ended "$looping" "Ctrl+C did not end DOSBox"
wait_for 'Terminate batch job (Y/N)?' 30
type_text 'n'
wait_for 'L - Loop' 30
[ -z "$(dosbox_pid)" ] || fail "a DOSBox is left"

type_text 'R'
wait_for 'C>REM back at the prompt' 30
type_line 'EXIT'
wait_for 'SHELL ENDED 0'

# Without a display, without DOSBox, and in a locked session that does not allow DOS programs:
# one line says why, ERRORLEVEL is 1 and the program never runs.
printf '\\PROGS\\ARGS\r\nIF ERRORLEVEL 1 ECHO refused>REFUSED.TXT\r\n' >"$DRIVE/TRY.BAT"
try() {  # try WHAT MESSAGE ENV...
  local what=$1 message=$2
  shift 2
  rm -f "$DRIVE/REFUSED.TXT" "$DRIVE/ARGS.TXT"
  out=$(cd "$DRIVE" && env "$@" "$BIN/talvero-shell" -c TRY </dev/null 2>&1) || true
  grep -qF -- "$message" <<<"$out" || fail "$what: the shell said: $out"
  [ -f "$DRIVE/REFUSED.TXT" ] || fail "$what: ERRORLEVEL is not 1"
  [ ! -f "$DRIVE/ARGS.TXT" ] || fail "$what: the program ran"
}
try "no display" "DOS programs need a display: DOSBox shows them in a window under X or Wayland" \
  -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY
mkdir -p "$WORK/nobin"
try "no DOSBox" "DOS programs run in DOSBox, which is not installed: install the package dosbox" \
  PATH="$WORK/nobin"
try "a locked session" "DOS programs are not available in this session" TALVERO_LOCKED=1
echo "ok"
