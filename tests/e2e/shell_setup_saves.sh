#!/usr/bin/env bash
# TALVEROS started from the C> prompt changes the menu title and saves the menu data file; the
# next MENU shows the new title.
source "$(dirname "$0")/shell_common.bash"

"$BIN/talvero-demo" --sample "$DRIVE" >/dev/null
rm "$DRIVE/AUTOEXEC.BAT"
start_shell
wait_for 'C>'
type_line 'talveros'
wait_for 'Press any key to continue'
type_text ' '
wait_for '9 - End'
type_text '2'
wait_for 'Enter menu title,'
type_text 'NEW TITLE'
for _ in $(seq 21); do press Enter; done  # the title, the 19 rows and the prompt
wait_for '9 - End'
type_text '8'
wait_for 'SAVE TALVERO INFORMATION'
type_text '1'
wait_for '9 - End'
type_text '9'
# The menu data file is saved; the start-up batch file, missing at the start, is not.
wait_for 'Do you need to save your changes (y/n)?'
# The files not saved are named on row 21; the row below says what the save wrote.
screen_row 21 | grep -qF ' TALVERO.dat ' && fail "the saved menu data file is named as unsaved"
screen_row 21 | grep -qF ' AUTOEXEC.bat ' || fail "the missing AUTOEXEC.BAT is named as unsaved"
screen_row 22 | grep -qF 'TALVERO.dat saved' || fail "the main menu does not say what was saved"
type_text 'n'
wait_for 'FINAL INSTRUCTIONS'
wait_for 'C>'
[ "$(head -n 1 "$DRIVE/TALVERO.DAT" | od -An -c)" = \
  "$(printf ' 11 0 0 10 "NEW TITLE             MAIN MENU"\r\n' | od -An -c)" ] ||
  fail "the saved title record is $(head -n 1 "$DRIVE/TALVERO.DAT")"

type_line 'MENU'
wait_for 'Please enter your selection:'
wait_for 'NEW TITLE             MAIN MENU'
type_text 'R'
wait_for 'Bad command or file name'
type_line 'EXIT'
wait_for 'SHELL ENDED 0'
echo "ok"
