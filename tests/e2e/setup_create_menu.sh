#!/usr/bin/env bash
# The real setup program in a terminal: a menu made from nothing, the unsaved-changes question,
# saving, and the menu program showing the new menu and running its selection.
set -euo pipefail
bin=$(cd "$1" && pwd)
export LC_ALL=C.UTF-8
base=talveros-e2e-$$
runs=0
sock=$base-0
dir=$(mktemp -d)
cleanup() {
  for n in $(seq 0 "$runs"); do tmux -L "$base-$n" kill-server 2>/dev/null || true; done
  # A shell in a pane may still write its history while the server goes down: try again.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$dir" "$dir.conf" "$dir.state" 2>/dev/null && break
    sleep 0.2
  done
  return 0
}
trap cleanup EXIT

start() { # program: each run gets a tmux server of its own
  tmux -L "$sock" kill-server 2>/dev/null || true
  runs=$((runs + 1))
  sock=$base-$runs
  printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$dir.conf"
  tmux -L "$sock" -f "$dir.conf" new-session -d -x 80 -y 25 -c "$dir" \
    "env XDG_STATE_HOME='$dir.state' '$1'; echo EXIT=\$?; sleep 600"
}
screen() { tmux -L "$sock" capture-pane -p -t 0 2>/dev/null || true; }
row() { screen | sed -n "$1p"; }
wait_for() { # text
  for _ in $(seq 1 150); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $1"
  screen
  exit 1
}
type_text() { tmux -L "$sock" send-keys -t 0 -l -- "$1"; }
enter() { for _ in $(seq 1 "${1:-1}"); do tmux -L "$sock" send-keys -t 0 Enter; done; }
expect_at() { # row column text
  local line
  line=$(row "$1")
  if [ "${line:$(($2 - 1)):${#3}}" != "$3" ]; then
    echo "row $1, column $2: expected '$3', found '${line:$(($2 - 1)):${#3}}'"
    screen
    exit 1
  fi
}
blanks() { printf '%*s' "$1" ''; }

start "$bin/talveros"
wait_for "Press any key to continue ..."
expect_at 6 34 "TALVERO"
type_text " "
wait_for "9 - End"
expect_at 1 35 "TALVEROS"

# Change the menu: a new title, one line on row 4, the sample lines blanked, a new prompt.
type_text "2"
wait_for "between selections."
type_text "MY MENU$(blanks 24)"; enter
type_text "A - Alpha games"; enter
for row in $(seq 5 22); do
  case $row in 5 | 7 | 10 | 12) type_text "$(blanks 22)" ;; esac
  enter
done
type_text "Your choice:$(blanks 17)"; enter
wait_for "9 - End"

# The selection's commands: ECHO ALPHA, MENU.
type_text "6"
wait_for "Press C to make changes"
expect_at 1 33 "A - Alpha games"
expect_at 7 10 "basica PC-TALK"
type_text "C"
wait_for "perform selection A"
type_text "ECHO ALPHA    "; enter 3
wait_for "9 - End"

# Ending now asks about the unsaved files; "y" goes back to the main menu.
type_text "9"
wait_for "Do you need to save your changes (y/n)?"
expect_at 21 26 " TALVERO.dat  MENU.bat  AUTOEXEC.bat "
type_text "y"
wait_for "Please enter your selection:"

type_text "8"
wait_for "SAVE TALVERO INFORMATION"
type_text "4"
wait_for "9 - End"
type_text "9"
wait_for "EXIT=0"
expect_at 3 30 "FINAL INSTRUCTIONS"

data=$(ls "$dir" | grep -i '^talvero\.dat$')
printf ' 11 0 0 10 "MY MENU"\r\n 4 "A - Alpha games"\r\n 0 "ECHO ALPHA"\r\n 0 "MENU"\r\n 99  10 2 14 "Your choice: "\r\n\032' >"$dir/expected"
cmp "$dir/$data" "$dir/expected"
printf 'TALVERO\r\nProcessing your selection . . .\r\n\032' | cmp "$dir/$(ls "$dir" | grep -i '^menu\.bat$')"
printf 'MENU\r\n\032' | cmp "$dir/$(ls "$dir" | grep -i '^autoexec\.bat$')"

# The menu program shows the new menu and runs its selection.
start "$bin/talvero"
wait_for "A - Alpha games"
expect_at 1 12 "MY MENU"
expect_at 4 30 "A - Alpha games"
expect_at 23 25 "Your choice:"
type_text "a"
wait_for "EXIT=0"
printf 'ECHO ALPHA\r\nMENU\r\n\032' | cmp "$dir/$(ls "$dir" | grep -i '^processi\.bat$')"
echo "setup e2e: ok"
