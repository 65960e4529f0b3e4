# Helpers for the real terminal's end-to-end tests (sourced, not run on its own): a private tmux
# server, a temporary folder, the probe program (talvero-ttyprobe) started in a pane, waiting for
# texts on the screen and for files. Each test script gets the folder of the built programs as $1.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/tmux_common.bash" "$1" tty
PROBE="$BIN/talvero-ttyprobe"
if [ ! -x "$PROBE" ]; then
  echo "SKIP: $PROBE is not built"
  exit 77
fi

# start NAME COLUMNS ROWS TERM [VAR=VALUE...]: runs the probe in a new session NAME of that size,
# with tmux telling it TERM, and the variables given in its environment. The script around it keeps the terminal settings before and after, and the
# probe's exit status, in $WORK/NAME.*; the probe's keys go to $WORK/NAME.keys.
start() {
  SESSION=$1
  printf 'set -g status off\nset -g default-terminal %s\n' "$4" >"$WORK/$SESSION.conf"
  {
    echo 'export LANG=C.UTF-8 LC_ALL=C.UTF-8'
    local setting
    for setting in "${@:5}"; do printf 'export %q\n' "$setting"; done
    printf 'export XDG_STATE_HOME=%q TALVERO_PROBE_LOG=%q TALVERO_PROBE_PID=%q TALVERO_PROBE_MODEL=%q\n' \
      "$WORK/state" "$WORK/$SESSION.keys" "$WORK/$SESSION.pid" "$WORK/$SESSION.model"
    printf 'stty -g >%q\n' "$WORK/$SESSION.before"
    printf '%q\n' "$PROBE"
    printf 'echo $? >%q\n' "$WORK/$SESSION.status"
    printf 'stty -g >%q\n' "$WORK/$SESSION.after"
    echo 'sleep 600'
  } >"$WORK/$SESSION.sh"
  t -f "$WORK/$SESSION.conf" new-session -d -s "$SESSION" -x "$2" -y "$3" "bash '$WORK/$SESSION.sh'"
  wait_for "T T Y   P R O B E"
  wait_file "$WORK/$SESSION.pid"
}


# wait_file FILE: until FILE is there and not empty, at most 30 seconds.
has_content() { [ -s "$1" ]; }
wait_file() { wait_until 30 "no file $1" has_content "$1"; }

# wait_lines FILE N: until FILE has N lines, at most 30 seconds.
lines_of() { wc -l <"$1" 2>/dev/null || echo 0; }
has_lines() { [ "$(lines_of "$1")" -ge "$2" ]; }
wait_lines() {
  waited_for 30 has_lines "$1" "$2" || fail "$1 has only $(lines_of "$1") lines, not $2"
}

press() { t send-keys -t "$SESSION" "$@"; }
type_text() { t send-keys -t "$SESSION" -l -- "$1"; }
probe_pid() { cat "$WORK/$SESSION.pid"; }

# expect_restored: the probe has ended and the terminal settings are those it found.
expect_restored() {
  wait_file "$WORK/$SESSION.after"
  [ "$(cat "$WORK/$SESSION.before")" = "$(cat "$WORK/$SESSION.after")" ] ||
    fail "terminal settings changed: $(cat "$WORK/$SESSION.before") -> $(cat "$WORK/$SESSION.after")"
}

expect_status() {
  wait_file "$WORK/$SESSION.status"
  [ "$(cat "$WORK/$SESSION.status")" = "$1" ] || fail "exit status $(cat "$WORK/$SESSION.status"), not $1"
}
