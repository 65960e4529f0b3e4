#!/usr/bin/env bash
# The real setup program in a terminal: a menu made from nothing, the unsaved-changes question,
# saving, and the menu program showing the new menu and running its selection; on the way every
# editor, the colour chart and the save menu. All of it at 80 x 25 and again at 80 x 24, where a
# row that repeats its neighbour is left out: each text stands on its row or the row above.
set -euo pipefail
bin=$(cd "$1" && pwd)
export LC_ALL=C.UTF-8
base=talveros-e2e-$$
runs=0
sock=$base-0
top=$(mktemp -d)
ROWS=25
dir=$top/$ROWS
cleanup() {
  for n in $(seq 0 "$runs"); do tmux -L "$base-$n" kill-server 2>/dev/null || true; done
  # A shell in a pane may still write its history while the server goes down: try again.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$top" 2>/dev/null && break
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
  tmux -L "$sock" -f "$dir.conf" new-session -d -x 80 -y "$ROWS" -c "$dir" \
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
  if [ "$ROWS" -eq 24 ] && [ "${line:$(($2 - 1)):${#3}}" != "$3" ]; then line=$(row "$(($1 - 1))"); fi
  if [ "${line:$(($2 - 1)):${#3}}" != "$3" ]; then
    echo "row $1, column $2: expected '$3', found '${line:$(($2 - 1)):${#3}}'"
    screen
    exit 1
  fi
}
blanks() { printf '%*s' "$1" ''; }

create_menu() {
  dir=$top/$ROWS
  mkdir -p "$dir"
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

# The other editors: shown and left as they are.
type_text "1"
wait_for "This is where"
expect_at 4 30 "A - Alpha games"
type_text " "
wait_for "9 - End"
type_text "3"
wait_for "TALVERO COLORS"
expect_at 4 23 "Foreground Color (0-15):"
for text in "Background Color (0-7):" "Border Color (0-7):" "Title Color (0-15):" \
  "Prompt Color (0-15):" "Help Color (0-15):" "0 - Black" "7 - White" "8 - Gray" \
  "15 - High-intensity White" "See the color"; do
  wait_for "$text"
done
enter 6
wait_for "9 - End"
type_text "4"
wait_for "SCREEN DISPLAY DURATION"
wait_for "Display Duration:"
wait_for "Enter a 0 to never"
enter
wait_for "9 - End"
type_text "5"
wait_for "Enter passwords for selections you wish restricted"
wait_for "Omit passwords for selections you wish unrestricted"
expect_at 4 30 "A - Alpha games"
enter
wait_for "9 - End"
type_text "7"
wait_for "DOS COMMANDS for MENU.bat"
wait_for "key to display the next selection."
type_text "x"
wait_for "DOS COMMANDS for AUTOEXEC.bat"
type_text "x"
wait_for "9 - End"

# Ending now asks about the unsaved files; "y" goes back to the main menu.
type_text "9"
wait_for "Do you need to save your changes (y/n)?"
expect_at 21 26 " TALVERO.dat  MENU.bat  AUTOEXEC.bat "
type_text "y"
wait_for "Please enter your selection:"

type_text "8"
wait_for "SAVE TALVERO INFORMATION"
for text in "1 - Save TALVERO.dat  -->" "password, and selection data" "2 - Save MENU.bat     -->" \
  "necessary to run TALVERO" "3 - Save AUTOEXEC.bat -->" "run at system start-up" \
  "4 - Save all the above" "5 - Return to main menu" "Please enter your selection:"; do
  wait_for "$text"
done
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
}

create_menu
ROWS=24
create_menu
echo "setup e2e: ok"
