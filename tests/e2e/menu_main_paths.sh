#!/usr/bin/env bash
# The menu program on a real terminal in tmux: the sample menu's screen and the help box, a
# selection writing PROCESSI.BAT, a password refused and then accepted, and the not-found path;
# all of it at 80 x 25 and again at 80 x 24, where every text stays on the screen (a row that
# repeats its neighbour is left out, so a text stands on its row or the row above). A terminal
# too small shows the message and takes no keys until it is big enough.
# Gets the folder of the built programs as $1.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
source "$(dirname "$0")/tmux_common.bash" "$1" menu
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"

ROWS=25

# start_menu NAME [COLUMNS ROWS]: runs talvero in the folder $WORK/NAME in a new session NAME of
# 80 x $ROWS (or the size given). The clock offset lives in the test's own state folder, so the
# host's date is used. After the program the pane shows "MENU ENDED <status>".
start_menu() {
  SESSION=$1
  t -f "$WORK/tmux.conf" new-session -d -s "$SESSION" -x "${2:-80}" -y "${3:-$ROWS}" \
    "cd '$WORK/$SESSION' && env XDG_STATE_HOME='$WORK/state' '$BIN/talvero'; echo MENU ENDED \$?; sleep 600"
}

expect_file() {  # expect_file PATH EXPECTED-BYTES (printf format)
  [ -f "$1" ] || fail "no file $1"
  [ "$(od -An -c <"$1")" = "$(printf "$2" | od -An -c)" ] ||
    fail "$1 holds $(od -An -c <"$1")"
}

type_keys() { t send-keys -t "$SESSION" -l -- "$1"; }
press() { t send-keys -t "$SESSION" "$@"; }

sample_menu() {
  printf '%s\r\n' \
    ' 11 0 0 10 "                      MAIN MENU"' \
    ' 5 "1 - Telecommunications"' ' 0 "basica PC-TALK"' ' 0 "MENU"' \
    ' 7 "2 - Spreadsheet"' ' 0 "CD \LOTUS"' ' 0 "123"' ' 0 "CD \"' ' 0 "MENU"' \
    ' 10 "B - Basic"' ' 0 "basica"' ' 0 "MENU"' ' 1 "KELP"' \
    ' 12 "R - Return to DOS"' ' 0 ".   (Enter MENU to return to Main Menu)"' \
    ' 99  10 2 14 "Please enter your selection: "'
  printf '\032'
}

# main_paths: the paths at 80 x $ROWS.
main_paths() {
# --- The sample menu, the help box, and selection 2.
mkdir -p "$WORK/sample$ROWS"
sample_menu >"$WORK/sample$ROWS/talvero.dat"
start_menu "sample$ROWS"
wait_for "Please enter your selection:"
expect_text 1 34 "MAIN MENU"
expect_text 1 2 "$(date +%m-%d-%Y)"
expect_text 2 2 "╔══"
expect_text 5 30 "1 - Telecommunications"
expect_text 7 30 "2 - Spreadsheet"
expect_text 10 30 "B - Basic"
expect_text 12 30 "R - Return to DOS"
expect_text 23 25 "Please enter your selection: "
expect_text 25 2 "╚══"
type_keys " "
wait_for "Press F1 to Set Date"
expect_text 5 1 "│▓▓▒▒░░  HELP  ░░▒▒▓▓│"
for line in "Press the key shown" "at the left of" "the selection" "Press F2 to Set Time" \
  "Press F3 to X Time" "Press F4 to blank" "Press F5 for (c)"; do
  wait_for "$line"
done
type_keys " "
wait_gone "Press F1 to Set Date"
press F5
wait_for "TALVERO Menu"
for line in "Made and kept by" "The TALVERO project" "share it with others" "your improvements."; do
  wait_for "$line"
done
type_keys " "
wait_gone "TALVERO Menu"
press F2
wait_for "Please Enter Time:"
press Enter
wait_for "Please enter your selection:"
expect_text 23 25 "Please enter your selection: "
type_keys "2"
wait_for "MENU ENDED 0"
expect_file "$WORK/sample$ROWS/PROCESSI.BAT" 'CD \\LOTUS\r\n123\r\nCD \\\r\nMENU\r\n\032'

# --- A password: refused, then accepted when typed in lower case.
mkdir -p "$WORK/password$ROWS"
printf '%s\r\n' ' 7 0 0 15 "GUARDED"' ' 10 "B - Basic"' ' 0 "basica"' ' 0 "MENU"' \
  ' 1 "KELP"' ' 99  0 2 14 "Go: "' >"$WORK/password$ROWS/talvero.dat"
start_menu "password$ROWS"
wait_for "Go: "
type_keys "b"
wait_for "Please enter password:"
type_keys "x"
press Enter
wait_for "Go: Invalid Password *"
type_keys "b"
wait_for "Please enter password:"
type_keys "kelp"
wait_for "Please enter password: ...."
press Enter
wait_for "MENU ENDED 0"
expect_file "$WORK/password$ROWS/PROCESSI.BAT" 'basica\r\nMENU\r\n\032'

# --- No menu data file: PROCESSI.BAT holds no command, and the two messages.
mkdir -p "$WORK/missing$ROWS"
printf 'CD \\LOTUS\r\n\032' >"$WORK/missing$ROWS/PROCESSI.BAT"
start_menu "missing$ROWS"
wait_for "MENU ENDED 0"
expect_text 1 1 "TALVERO.dat was not found"
expect_text 2 1 "Run TALVEROS to create TALVERO.dat"
expect_file "$WORK/missing$ROWS/PROCESSI.BAT" '\032'

}

main_paths
ROWS=24
main_paths

# --- Too small: the message, wrapped within the width; a key typed meanwhile chooses nothing; the
# menu shows as soon as the terminal is big enough, and takes keys again.
mkdir -p "$WORK/small"
sample_menu >"$WORK/small/talvero.dat"
start_menu small 70 20
wait_for "Please make the terminal at least 80 columns wide and 24 rows high"
wait_for "(it is 70 x 20 now)."
# The key is read (the menu program's count of bytes read grows) before the terminal grows.
menu=$(pgrep -P "$(t display-message -p -t small '#{pane_pid}')" -x talvero) || fail "no menu program"
read_before=$(bytes_read "$menu")
type_keys "r"
wait_read "$menu" "$read_before"
t resize-window -t small -x 80 -y 24
wait_for "Please enter your selection:"
screen | grep -qF "MENU ENDED" && fail "a key typed while the message showed was taken"
[ -f "$WORK/small/PROCESSI.BAT" ] && [ "$(od -An -c <"$WORK/small/PROCESSI.BAT")" != "$(printf '\032' | od -An -c)" ] &&
  fail "a selection was written while the menu was not shown"
type_keys "r"
wait_for "MENU ENDED 0"
expect_file "$WORK/small/PROCESSI.BAT" '.   (Enter MENU to return to Main Menu)\r\n\032'

echo "menu main paths: ok"
