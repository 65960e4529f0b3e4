#!/usr/bin/env bash
# The demo menu in the real cycle: each selection shows its output and holds it with PAUSE until a
# key brings the menu back; the guarded selection takes the demo's password; the return line
# leaves the user at the C> prompt, where MENU brings the menu back and EXIT ends the shell.
# Stand-ins for cal and less make the output known. On a host without a calendar the first
# selection shows DOS's date, the one DATE (or the menu's F1) set, not the host's.
source "$(dirname "$0")/shell_common.bash"

mkdir "$WORK/host"
printf '#!/bin/sh\necho "CALENDAR OF THE MONTH"\n' >"$WORK/host/cal"
printf '#!/bin/sh\necho "PAGER SHOWS $1"\ncat "$1"\n' >"$WORK/host/less"
chmod +x "$WORK/host/cal" "$WORK/host/less"
export PATH="$WORK/host:$PATH"
"$BIN/talvero-demo" "$DRIVE" >/dev/null
start_shell
wait_for 'TALVERO DEMO MENU'
wait_for 'Please enter your selection:'

# choose KEY TEXT...: the selection's output shows each text and waits for a key; the key brings
# the menu back.
choose() {
  local key=$1
  shift
  type_text "$key"
  for text in "$@"; do wait_for "$text"; done
  wait_for 'Press any key to continue . . .'
  screen | grep -qF 'Please enter your selection:' && fail "the menu is back before a key"
  type_text ' '
  wait_for 'TALVERO DEMO MENU'
  wait_for 'Please enter your selection:'
}
choose 1 'CALENDAR OF THE MONTH'
choose 2 'GUIDE.TXT' 'TALVERO.DAT'
choose 3 'PAGER SHOWS GUIDE.TXT' 'type DEMO and press Enter'
type_text 'S'
wait_for 'Please enter password:'
type_line 'demo'
wait_for 'Password accepted. The machine you are on:'
wait_for 'Press any key to continue . . .'
type_text ' '
wait_for 'TALVERO DEMO MENU'

type_text 'r'
wait_for 'Enter MENU to bring the menu back, or EXIT to leave.'
wait_for 'C>'
type_line 'MENU'
wait_for 'TALVERO DEMO MENU'
type_text 'R'
wait_for 'Enter MENU to bring the menu back, or EXIT to leave.'
type_line 'EXIT'
wait_for 'SHELL ENDED 0'

rm "$DRIVE/TALVERO.DAT"
PATH=/nonexistent "$BIN/talvero-demo" "$DRIVE" >/dev/null
# A new session before the old one goes: a server left without sessions would end meanwhile.
t rename-session -t main old
start_shell
t kill-session -t old
wait_for 'Please enter your selection:' 15
wait_for "1 - Today's date and time"
type_text 'r'
wait_for 'Enter MENU to bring the menu back, or EXIT to leave.'
wait_for_prompt
type_line 'DATE 12-25-99'
wait_for_prompt
type_line 'MENU'
wait_for 'Please enter your selection:' 15
choose 1 'Current date is Sat 12-25-1999' 'Current time is'
type_text 'R'
wait_for 'Enter MENU to bring the menu back, or EXIT to leave.'
type_line 'EXIT'
wait_for 'SHELL ENDED 0'
echo "ok"
