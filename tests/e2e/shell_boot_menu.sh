#!/usr/bin/env bash
# The whole cycle with the real programs: the shell boots from AUTOEXEC.BAT into the sample menu;
# the sample's "2" selection changes to \LOTUS and back to the root and returns to the menu; its
# "R" selection lands at the C> prompt with the reminder echoed and answered with
# "Bad command or file name"; MENU typed there brings the menu back.
source "$(dirname "$0")/shell_common.bash"

"$BIN/talvero-demo" --sample "$DRIVE" >/dev/null
mkdir "$DRIVE/lotus" "$WORK/host"
printf '#!/bin/sh\npwd >../WHERE\n' >"$WORK/host/123"  # stands in for the spreadsheet
chmod +x "$WORK/host/123"
export PATH="$WORK/host:$PATH"
start_shell
wait_for 'Please enter your selection:'
wait_for 'MAIN MENU'
wait_for '1 - Telecommunications'
wait_for 'R - Return to DOS'

type_text '2'
for _ in $(seq 100); do [ -s "$DRIVE/WHERE" ] && break; sleep 0.1; done
[ "$(cat "$DRIVE/WHERE" 2>/dev/null)" = "$DRIVE/lotus" ] || fail "CD \\LOTUS did not reach the folder"
wait_for 'Please enter your selection:'
wait_for 'R - Return to DOS'

type_text 'r'  # typed letters are upper-cased: r selects R
wait_for 'C>.   (Enter MENU to return to Main Menu)'
wait_for 'Bad command or file name'
screen | grep -qxF 'C>Processing your selection . . .' || fail "MENU.BAT's second line is echoed"
[ "$(screen | grep -A1 -xF 'C>.   (Enter MENU to return to Main Menu)' | tail -n 1)" = \
  'Bad command or file name' ] || fail "the reminder is answered as a command that is not found"
[ "$(screen | grep -v '^ *$' | tail -n 1)" = 'C>' ] || fail "the R selection does not end at the prompt"
[ "$(head -c 42 "$DRIVE/PROCESSI.BAT" | od -An -c)" = \
  "$(printf '.   (Enter MENU to return to Main Menu)\r\n\032' | od -An -c)" ] ||
  fail "PROCESSI.BAT holds the R selection's one line"

type_line 'MENU'
wait_for 'Please enter your selection:'
wait_for 'MAIN MENU'
type_text 'R'
wait_for 'Bad command or file name'
type_line 'EXIT'
wait_for 'SHELL ENDED 0'
echo "ok"
