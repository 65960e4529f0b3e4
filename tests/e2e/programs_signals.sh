#!/usr/bin/env bash
# Every signal whose default would end a program, sent to the menu program, the setup program and
# the shell at its C> prompt: each ends by that signal (a crash's too) with the terminal as it
# found it: its settings (stty) and its modes (cursor shown, keypad and cursor keys in normal
# mode, autowrap on, no insert mode). SIGPIPE and SIGXFSZ end none of them (a write they stand
# for fails and is told); Ctrl+C and Ctrl+\ only interrupt the shell.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
source "$(dirname "$0")/tmux_common.bash" "$1" programs-signals
# Built with the address sanitizer, a program leaves its crashes to its own handler, as without it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0"
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"
MENU="$WORK/menu"
mkdir -p "$MENU"
"$BIN/talvero-demo" --sample "$MENU" >/dev/null

ENDING=(HUP TERM USR1 USR2 ALRM VTALRM PROF IO PWR STKFLT TRAP SYS XCPU SEGV ABRT BUS FPE ILL)
MODES='#{cursor_flag} #{keypad_flag} #{keypad_cursor_flag} #{wrap_flag} #{insert_flag}'

# start NAME PROGRAM FOLDER: the program in the folder in an 80 x 25 session NAME; the settings
# before and after it, and its status, in $WORK/NAME.*.
start() {
  SESSION=$1
  {
    echo 'ulimit -c 0'
    printf 'cd %q\n' "$3"
    printf 'stty -g >%q\n' "$WORK/$1.before"
    printf '%q\n' "$BIN/$2"
    printf 'echo $? >%q\n' "$WORK/$1.status"
    printf 'stty -g >%q\n' "$WORK/$1.after"
    echo 'echo ENDED'
    echo 'sleep 600'
  } >"$WORK/$1.sh"
  t -f "$WORK/tmux.conf" new-session -d -s "$1" -x 80 -y 25 "bash '$WORK/$1.sh'"
}
program_pid() { pgrep -P "$(t display-message -p -t "$SESSION" '#{pane_pid}')" -x "$1" | head -n 1; }
has_file() { [ -s "$1" ]; }
modes_restored() { [ "$(t display-message -p -t "$SESSION" "$MODES")" = "1 0 0 1 0" ]; }

# ends_restored PROGRAM STATUS: the program has ended with STATUS, the terminal as found.
ends_restored() {
  wait_until 20 "$1 did not end" has_file "$WORK/$SESSION.after"
  [ "$(cat "$WORK/$SESSION.status")" = "$2" ] || fail "$1 ended with $(cat "$WORK/$SESSION.status"), not $2"
  [ "$(cat "$WORK/$SESSION.before")" = "$(cat "$WORK/$SESSION.after")" ] ||
    fail "$1: settings $(cat "$WORK/$SESSION.before") -> $(cat "$WORK/$SESSION.after")"
  # tmux may take a moment to read the program's last bytes.
  waited_for 10 modes_restored ||
    fail "$1: modes (cursor, keypad, cursor keys, autowrap, insert) $(t display-message -p -t "$SESSION" "$MODES")"
  end_session "$SESSION"
}

# run PROGRAM FOLDER READY: each signal to the program once READY shows.
run() {
  local program=$1 folder=$2 ready=$3 signal number
  for signal in "${ENDING[@]}" PIPE XFSZ; do
    start "$program-$signal" "$program" "$folder"
    wait_for "$ready"
    pid=$(program_pid "$program")
    [ -n "$pid" ] || fail "$program is not running"
    kill -"$signal" "$pid"
    number=$(kill -l "$signal")
    if [ "$signal" = PIPE ] || [ "$signal" = XFSZ ]; then
      # It goes on: only the next signal ends it.
      kill -TERM "$pid"
      number=15
    fi
    ends_restored "$program after SIG$signal" "$((128 + number))"
  done
}

run talvero "$MENU" 'Please enter your selection:'
run talveros "$MENU" 'Press any key to continue'
mkdir -p "$WORK/drive"
run talvero-shell "$WORK/drive" 'C>'
echo "programs and signals: ok"
