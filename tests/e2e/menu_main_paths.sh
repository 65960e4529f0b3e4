#!/usr/bin/env bash
# The menu program on a real terminal in tmux: the sample menu's screen and the help box, a
# selection writing PROCESSI.BAT, a password refused and then accepted, and the not-found path.
# Gets the folder of the built programs as $1.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
source "$(dirname "$0")/tmux_common.bash" "$1" menu
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"

# start_menu NAME: runs talvero in the folder $WORK/NAME in a new 80 x 25 session NAME. The clock
# offset lives in the test's own state folder, so the host's date is used. After the program the
# pane shows "MENU ENDED <status>".
start_menu() {
  SESSION=$1
  t -f "$WORK/tmux.conf" new-session -d -s "$SESSION" -x 80 -y 25 \
    "cd '$WORK/$SESSION' && env XDG_STATE_HOME='$WORK/state' '$BIN/talvero'; echo MENU ENDED \$?; sleep 600"
}

screen_row() { screen | sed -n "${1}p"; }

# expect_text ROW COLUMN TEXT: the screen shows TEXT at ROW from COLUMN.
expect_text() {
  local row
  row=$(screen_row "$1")
  [ "${row:$(($2 - 1)):${#3}}" = "$3" ] || fail "row $1 column $2 does not show '$3': '$row'"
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

# --- The sample menu, the help box, and selection 2.
mkdir -p "$WORK/sample"
sample_menu >"$WORK/sample/talvero.dat"
start_menu sample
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
type_keys " "
wait_gone "Press F1 to Set Date"
type_keys "2"
wait_for "MENU ENDED 0"
expect_file "$WORK/sample/PROCESSI.BAT" 'CD \\LOTUS\r\n123\r\nCD \\\r\nMENU\r\n\032'

# --- A password: refused, then accepted when typed in lower case.
mkdir -p "$WORK/password"
printf '%s\r\n' ' 7 0 0 15 "GUARDED"' ' 10 "B - Basic"' ' 0 "basica"' ' 0 "MENU"' \
  ' 1 "KELP"' ' 99  0 2 14 "Go: "' >"$WORK/password/talvero.dat"
start_menu password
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
expect_file "$WORK/password/PROCESSI.BAT" 'basica\r\nMENU\r\n\032'

# --- No menu data file: PROCESSI.BAT holds no command, and the two messages.
mkdir -p "$WORK/missing"
printf 'CD \\LOTUS\r\n\032' >"$WORK/missing/PROCESSI.BAT"
start_menu missing
wait_for "MENU ENDED 0"
expect_text 1 1 "TALVERO.dat was not found"
expect_text 2 1 "Run TALVEROS to create TALVERO.dat"
expect_file "$WORK/missing/PROCESSI.BAT" '\032'

echo "menu main paths: ok"
