# Helpers for the command shell's end-to-end tests (sourced, not run on its own): a private tmux
# server with one 80 x 25 pane, a temporary drive folder, waiting for texts on the screen, typing.
# Each test script gets the folder of the built programs as $1.
source "$(dirname "${BASH_SOURCE[0]}")/tmux_common.bash" "$1" "$(basename "$0" .sh)"
DRIVE="$WORK/drive"
mkdir -p "$DRIVE"

# Starts talvero-shell (with any arguments) in the drive folder; after it ends the pane shows
# "SHELL ENDED <status>".
start_shell() {
  printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"
  {
    echo 'export LANG=C.UTF-8 LC_ALL=C.UTF-8'
    printf 'cd %q || exit 1\n' "$DRIVE"
    printf '%q' "$BIN/talvero-shell"
    for arg in "$@"; do printf ' %q' "$arg"; done
    echo
    echo 'echo "SHELL ENDED $?"'
    echo 'sleep 600'
  } >"$WORK/run.sh"
  t -f "$WORK/tmux.conf" new-session -d -s main -x 80 -y 25 "bash '$WORK/run.sh'"
}


# The process id of this test's talvero-shell (a child of the pane's bash).
shell_pid() {
  local pane
  pane=$(t display-message -p -t main '#{pane_pid}')
  pgrep -P "$pane" -x talvero-shell | head -n 1
}

# Waits until a process whose whole command line is the text runs, at most 20 seconds.
runs() { pgrep -f -x -- "$1" >/dev/null; }
wait_for_process() { wait_until 20 "no process $1 started" runs "$1"; }

# A host command of this run only, known by its process id: sleeper NAME [ignore-hup] writes the
# script $WORK/NAME and prints its path. Run, it writes its process id to $WORK/NAME.pid, adds a
# line to $WORK/NAME.cont each time it is continued after a stop, and waits until it is ended.
sleeper() {
  local path="$WORK/$1"
  {
    echo '#!/bin/sh'
    [ "${2:-}" != ignore-hup ] || echo "trap '' HUP"
    echo 'trap '"'"'echo continued >>"$0.cont"'"'"' CONT'
    echo 'echo $$ >"$0.pid"'
    echo 'while :; do sleep 0.1; done'
  } >"$path"
  chmod 755 "$path"
  echo "$path"
}
# Waits until the sleeper NAME runs and prints its process id.
sleeper_runs() { [ -s "$WORK/$1.pid" ] && kill -0 "$(cat "$WORK/$1.pid")" 2>/dev/null; }
sleeper_pid() {
  wait_until 20 "the sleeper $1 did not start" sleeper_runs "$1"
  cat "$WORK/$1.pid"
}
# The process PID is not stopped (or has ended).
not_stopped() { [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" != T ]; }
# Waits until the process PID has ended, at most 20 seconds.
wait_ended() { wait_until 20 "$2" gone "$1"; }  # wait_ended PID WHAT
# Waits until the sleeper NAME has been continued COUNT times (default 1).
continued() { [ "$(cat "$WORK/$1.cont" 2>/dev/null | wc -l)" -ge "${2:-1}" ]; }
wait_continued() { wait_until 20 "the sleeper $1 was not continued" continued "$@"; }

# Counts the screen's lines that are exactly the text.
count_lines() { screen | grep -cxF -- "$1" || true; }

# Types the text and, with a second argument "enter", Enter.
type_text() {
  t send-keys -t main -l -- "$1"
  [ "${2:-}" != enter ] || t send-keys -t main Enter
}
type_line() { type_text "$1" enter; }
# Waits until the screen's last line with text is the bare prompt: a line typed while the shell
# still reads a key of its own, or a command still runs, is not echoed.
at_prompt() { [ "$(screen | grep -v '^[[:space:]]*$' | tail -n 1)" = "C>" ]; }
wait_for_prompt() { wait_until 30 "no prompt came" at_prompt; }
press() { t send-keys -t main "$@"; }

expect_file() {  # expect_file PATH EXPECTED-BYTES (printf format)
  local expected
  expected=$(printf "$2" | od -An -c)
  [ -f "$1" ] || fail "no file $1"
  [ "$(od -An -c <"$1")" = "$expected" ] || fail "$1 holds $(od -An -c <"$1"), not $expected"
}

# The menu data file for a menu of the given line records (each: row, text, commands...), in the
# sample's colours; the lines are given as ready records, for example ' 5 "W - Write"'.
write_menu_data() {
  {
    printf ' 11 0 0 10 "%s"\r\n' "$1"
    shift
    for record in "$@"; do printf '%s\r\n' "$record"; done
    printf ' 99  0 2 14 "Please enter your selection: "\r\n\032'
  } >"$DRIVE/TALVERO.DAT"
}
