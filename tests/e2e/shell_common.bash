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

# Waits until a process whose whole command line is the text runs, at most 10 seconds.
wait_for_process() {
  local waited=0
  until pgrep -f -x -- "$1" >/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 100 ] || fail "no process $1 started"
  done
}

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
sleeper_pid() {
  local waited=0
  until [ -s "$WORK/$1.pid" ] && kill -0 "$(cat "$WORK/$1.pid")" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 100 ] || fail "the sleeper $1 did not start"
  done
  cat "$WORK/$1.pid"
}
# Waits until the process PID has ended (an unreaped one counts as ended), at most 5 seconds.
wait_ended() {  # wait_ended PID WHAT
  local waited=0 state
  while state=$(ps -o stat= -p "$1") && [ "${state:0:1}" != Z ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 50 ] || fail "$2"
  done
}
# Waits until the sleeper NAME has been continued COUNT times (default 1).
wait_continued() {
  local waited=0
  until [ "$(cat "$WORK/$1.cont" 2>/dev/null | wc -l)" -ge "${2:-1}" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 50 ] || fail "the sleeper $1 was not continued"
  done
}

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
wait_for_prompt() {
  local waited=0
  until [ "$(screen | grep -v '^[[:space:]]*$' | tail -n 1)" = "C>" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 50 ] || fail "no prompt came"
  done
}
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

# For the login tests, which make a throwaway user USER_NAME (id USER_ID): the user's processes,
# found by the user's id, and the removal of the user at the end (its processes ended by their
# ids, its session folders and home gone), then the usual clean-up.
user_pids() { pgrep -U "$USER_ID" || true; }
remove_user() {
  if [ -n "${USER_ID:-}" ] && id "$USER_NAME" >/dev/null 2>&1; then
    local pids
    pids=$(user_pids)
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
    sleep 0.2
    find /tmp -maxdepth 1 -user "$USER_ID" \( -name 'talvero-session.*' -o -name 'tmux-*' \) \
      -exec rm -rf {} + 2>/dev/null || true
    userdel -r "$USER_NAME" >/dev/null 2>&1 || userdel -f "$USER_NAME" >/dev/null 2>&1 || true
  fi
  cleanup
}

# Makes the throwaway user USER_NAME (home $WORK/home) whose login shell is talvero-shell installed
# under $prefix, where the user may run it, and removes the user when the test ends; exits 77
# (SKIP) where that cannot be done. Any further arguments are tools the test needs.
make_login_user() {
  skip() {
    echo "SKIP: $*"
    exit 77
  }
  [ "$(id -u)" -eq 0 ] || skip "only root can make the throwaway user this test logs in as"
  local tool
  for tool in useradd userdel su "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
  done
  HOME_DIR="$WORK/home"
  trap remove_user EXIT
  chmod 755 "$WORK"
  prefix="$WORK/prefix"
  cmake --install "$BIN/.." --prefix "$prefix" >/dev/null || fail "cmake --install failed"
  chmod -R a+rX "$prefix"
  useradd -m -d "$HOME_DIR" -s "$prefix/bin/talvero-shell" "$USER_NAME" >/dev/null 2>&1 ||
    skip "useradd cannot make users here"
  USER_ID=$(id -u "$USER_NAME")
}
