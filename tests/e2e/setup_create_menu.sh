#!/usr/bin/env bash
# The real setup program in a terminal: a menu made from nothing, the unsaved-changes question,
# saving, and the menu program showing the new menu and running its selection; on the way every
# editor, the colour chart and the save menu. All of it at 80 x 25 and again at 80 x 24, where a
# row that repeats its neighbour is left out: each text stands on its row or the row above.
export LC_ALL=C.UTF-8
source "$(dirname "$0")/tmux_common.bash" "$1" setup
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"
bin=$BIN
ROWS=25
runs=0

# start PROGRAM: runs it in $dir in a session of its own of 80 x $ROWS (the last one closed);
# after the program the pane shows "EXIT=<status>".
start() {
  runs=$((runs + 1))
  SESSION=run$runs
  t -f "$WORK/tmux.conf" new-session -d -s "$SESSION" -x 80 -y "$ROWS" -c "$dir" \
    "'$1'; echo EXIT=\$?; sleep 600"
  # The last one goes only now: a server left without sessions ends, and a new session asked of it
  # while it ends is lost with it.
  if [ "$runs" -gt 1 ]; then t kill-session -t "run$((runs - 1))" 2>/dev/null || true; fi
}
type_text() { t send-keys -t "$SESSION" -l -- "$1"; }
enter() { for _ in $(seq 1 "${1:-1}"); do t send-keys -t "$SESSION" Enter; done; }
blanks() { printf '%*s' "$1" ''; }

create_menu() {
  dir=$WORK/$ROWS
  mkdir -p "$dir"
start "$bin/talveros"
wait_for "Press any key to continue ..."
expect_text 6 34 "TALVERO"
type_text " "
wait_for "9 - End"
expect_text 1 35 "TALVEROS"

# Change the menu: a new title, one new line on row 4, the sample lines blanked, a new prompt.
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
expect_text 1 33 "A - Alpha games"
expect_text 7 10 "MENU    "  # a new line has no commands of its own yet
type_text "C"
wait_for "perform selection A"
type_text "ECHO ALPHA"; enter
type_text "MENU"; enter 2
wait_for "9 - End"

# Esc leaves the menu screen's fields at once, keeping what is there: back on the main menu, whose
# prompt takes the next digit.
type_text "2"
wait_for "between selections."
t send-keys -t "$SESSION" Escape
wait_for "9 - End"
expect_text 23 25 "Please enter your selection: "

# The other editors: shown and left as they are.
type_text "1"
wait_for "This is where"
expect_text 4 30 "A - Alpha games"
type_text " "
wait_for "9 - End"
type_text "3"
wait_for "TALVERO COLORS"
expect_text 4 23 "Foreground Color (0-15):"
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
expect_text 4 30 "A - Alpha games"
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
expect_text 21 26 " TALVERO.dat  MENU.bat  AUTOEXEC.bat "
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
expect_text 3 30 "FINAL INSTRUCTIONS"

data=$(ls "$dir" | grep -i '^talvero\.dat$')
printf ' 11 0 0 10 "MY MENU"\r\n 4 "A - Alpha games"\r\n 0 "ECHO ALPHA"\r\n 0 "MENU"\r\n 99  10 2 14 "Your choice: "\r\n\032' >"$dir/expected"
cmp "$dir/$data" "$dir/expected"
printf 'TALVERO\r\nProcessing your selection . . .\r\n\032' | cmp "$dir/$(ls "$dir" | grep -i '^menu\.bat$')"
printf 'MENU\r\n\032' | cmp "$dir/$(ls "$dir" | grep -i '^autoexec\.bat$')"

# The menu program shows the new menu and runs its selection.
start "$bin/talvero"
wait_for "A - Alpha games"
expect_text 1 12 "MY MENU"
expect_text 4 30 "A - Alpha games"
expect_text 23 25 "Your choice:"
type_text "a"
wait_for "EXIT=0"
printf 'ECHO ALPHA\r\nMENU\r\n\032' | cmp "$dir/$(ls "$dir" | grep -i '^processi\.bat$')"
}

create_menu
ROWS=24
create_menu
echo "setup e2e: ok"
