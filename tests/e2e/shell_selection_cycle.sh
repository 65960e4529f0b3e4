#!/usr/bin/env bash
# A selection whose commands write a file and end with MENU: the menu program writes PROCESSI.BAT,
# MENU.BAT runs it, the host command writes the file and MENU brings the menu back, again and
# again, with nothing left behind. talvero-demo keeps the menu data file that is there already.
source "$(dirname "$0")/shell_common.bash"

write_menu_data 'TEST MENU' \
  ' 5 "W - Write a file"' ' 0 "printf written >OUT.TXT"' ' 0 "MENU"' \
  ' 7 "R - Return to DOS"' ' 0 "REM back at the prompt"'
before=$(od -An -c <"$DRIVE/TALVERO.DAT")
"$BIN/talvero-demo" "$DRIVE" >/dev/null
[ "$(od -An -c <"$DRIVE/TALVERO.DAT")" = "$before" ] || fail "talvero-demo replaced the menu data file"
[ -f "$DRIVE/MENU.BAT" ] && [ -f "$DRIVE/AUTOEXEC.BAT" ] || fail "talvero-demo wrote the batch files"

start_shell
wait_for 'Please enter your selection:'
wait_for 'W - Write a file'
for round in 1 2 3; do
  type_text 'w'
  for _ in $(seq 100); do [ -f "$DRIVE/OUT.TXT" ] && break; sleep 0.1; done
  [ "$(cat "$DRIVE/OUT.TXT" 2>/dev/null)" = written ] || fail "round $round: the selection wrote no file"
  wait_for 'Please enter your selection:'
  wait_for 'W - Write a file'
  rm -f "$DRIVE/OUT.TXT"
done
# The selection's commands have run; the menu program, back again, has emptied PROCESSI.BAT.
[ "$(od -An -c <"$DRIVE/PROCESSI.BAT")" = "$(printf '\032' | od -An -c)" ] ||
  fail "PROCESSI.BAT holds no command while the menu is shown"

shell=$(shell_pid)
[ -n "$shell" ] || fail "the shell is not running"
[ "$(pgrep -P "$shell" | wc -l)" -eq 1 ] || fail "more than the menu program runs under the shell"
type_text 'R'
wait_for 'C>REM back at the prompt'
[ -z "$(pgrep -P "$shell" || true)" ] || fail "a child of the shell is left at the prompt"
type_line 'EXIT'
wait_for 'SHELL ENDED 0'
echo "ok"
