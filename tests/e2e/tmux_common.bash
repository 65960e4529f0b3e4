# The start of every end-to-end test (sourced, not run on its own): strict mode, the folder of the
# built programs ($1) as BIN, a private tmux server (t runs tmux on it) and a temporary folder
# WORK, both removed when the script ends; reading the screen of the pane SESSION and waiting
# for texts on it. Usage: source tmux_common.bash "$@" TAG
set -euo pipefail

BIN=$(cd "${1:?the folder of the built programs}" && pwd)
SOCKET="talvero-e2e-${2:-$(basename "$0" .sh)}"  # in the private TMUX_TMPDIR below
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talvero-e2e-${2:-test}.XXXXXX")

# The programs' clock offset stays in the test's own folder, never the user's.
export XDG_STATE_HOME="$WORK/state"
# So does the tmux server's socket, which the server leaves behind when it is killed.
export TMUX_TMPDIR="$WORK"

t() { tmux -L "$SOCKET" "$@"; }

cleanup() {
  t kill-server >/dev/null 2>&1 || true
  # A shell in a pane may still write its history while the server goes down: try again.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$WORK" 2>/dev/null && break
    sleep 0.2
  done
  return 0
}
trap cleanup EXIT

SESSION=main

# The process PID has ended (an unreaped one counts as ended).
gone() {
  local state
  ! state=$(ps -o stat= -p "$1") || [ "${state:0:1}" = Z ]
}

# Ends the session NAME. A server left without sessions ends, and a session asked of it while it
# ends is lost with it: after the last session this waits until the server has ended.
end_session() {
  local server
  server=$(t display-message -p -t "$1" '#{pid}')
  t kill-session -t "$1"
  t has-session 2>/dev/null || wait_until 20 "the tmux server did not end" gone "$server"
}

screen() { t capture-pane -p -t "$SESSION"; }

fail() {
  echo "FAIL ($SESSION): $*" >&2
  echo "---- screen ----" >&2
  screen >&2 || true
  echo "----------------" >&2
  exit 1
}

# Waits until the command (with its arguments) succeeds, trying it every tenth of a second, at
# most LIMIT seconds of the clock however slowly a loaded machine runs the tries; fails (returns
# 1) when the deadline passes. Every wait of the end-to-end tests is one of these: a result is
# decided by a sign that came or a deadline that passed, never by a sleep. The deadlines are
# generous, since waiting longer costs only a test that fails anyway.
waited_for() {  # waited_for LIMIT COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# The same, failing the test with the message WHAT.
wait_until() {  # wait_until LIMIT WHAT COMMAND...
  local limit=$1 what=$2
  shift 2
  waited_for "$limit" "$@" || fail "$what"
}

# Waits until the process PID has ended: at most SECONDS seconds (default 20), then fails with
# the message WHAT.
ended() { ! kill -0 "$1" 2>/dev/null; }
wait_exited() {  # wait_exited PID WHAT [SECONDS]
  wait_until "${3:-20}" "$2" ended "$1"
}

shows() { screen | grep -qF -- "$1"; }
shows_not() { ! shows "$1"; }
# Waits until the screen shows the text (a fixed string), at most $2 seconds (default 30).
wait_for() {
  wait_until "${2:-30}" "the screen never showed: $1" shows "$1"
}

# The count of bytes the process PID has read so far (of any file, its terminal among them), and
# a wait until it has read BYTES (default 1) more than COUNT: what was typed to a program that
# shows nothing for it has been read, at most 30 seconds.
bytes_read() { sed -n 's/^rchar: //p' "/proc/$1/io" 2>/dev/null || echo 0; }
read_at_least() { [ "$(bytes_read "$1")" -ge "$2" ]; }
wait_read() {  # wait_read PID COUNT [BYTES]
  wait_until 30 "process $1 never read what was typed" read_at_least "$1" "$(($2 + ${3:-1}))"
}

# Waits until the screen shows the text or has shown it: a text that a program clears soon after
# (tmux keeps a cleared screen's lines in the pane's history), at most $2 seconds (default 30).
shown() { t capture-pane -p -S - -t "$SESSION" | grep -qF -- "$1"; }
wait_for_shown() {
  wait_until "${2:-30}" "the screen never showed: $1" shown "$1"
}

# Waits until the screen no longer shows the text, at most $2 seconds (default 30).
wait_gone() {
  wait_until "${2:-30}" "the screen still shows: $1" shows_not "$1"
}

screen_row() { screen | sed -n "${1}p"; }

# expect_text ROW COLUMN TEXT: the screen shows TEXT at ROW from COLUMN (with ROWS=24: at ROW or,
# where a row above it is left out, at ROW - 1).
expect_text() {
  local row
  row=$(screen_row "$1")
  [ "${row:$(($2 - 1)):${#3}}" = "$3" ] && return 0
  if [ "${ROWS:-25}" -eq 24 ]; then
    row=$(screen_row "$(($1 - 1))")
    [ "${row:$(($2 - 1)):${#3}}" = "$3" ] && return 0
  fi
  fail "row $1 column $2 does not show '$3': '$row'"
}
