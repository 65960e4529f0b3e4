#!/usr/bin/env bash
# Ctrl+C while a host command runs stops that command, not the shell; in a batch file (also one
# that runs only the shell's own commands) the shell then asks whether to end the batch job. The
# terminal's settings come back after every child. Outside a login session a program left running
# in the background outlives EXIT, as the user meant it to.
source "$(dirname "$0")/shell_common.bash"
LEFT=$(sleeper left)

printf 'sleep 38\r\nECHO went on\r\n' >"$DRIVE/LONG.BAT"
start_shell
wait_for 'C>'
type_line 'sleep 37'
wait_for_process 'sleep 37'
press C-c
type_line 'ECHO still here'
wait_for 'still here'

type_line 'LONG'
wait_for_process 'sleep 38'
press C-c
wait_for 'Terminate batch job (Y/N)?'
# One key answers: no Enter is waited for, and a key other than Y or N is not taken.
type_text 'x'
type_text 'n'
wait_for 'went on'
type_line 'LONG'
wait_for_process 'sleep 38'
press C-c
wait_for 'Terminate batch job (Y/N)? n'
type_text 'y'
wait_for_prompt
type_line 'ECHO done'
wait_for 'C>ECHO done'
[ "$(count_lines 'went on')" -eq 1 ] || fail "Y ended the batch job"

# A batch file that only calls itself runs none but the shell's own commands; Ctrl+C stops it.
printf '@ECHO looping\r\nLOOP\r\n' >"$DRIVE/LOOP.BAT"
type_line 'CLS'
type_line 'LOOP'
wait_for 'looping'
press C-c
wait_for 'Terminate batch job (Y/N)?'
type_text 'y'
wait_for_prompt
type_line 'ECHO stopped'
wait_for 'C>ECHO stopped'

# A program that leaves the terminal in raw mode leaves neither the shell's lines raw nor the next
# program's terminal: that one finds the settings the one before found.
type_line 'CLS'
type_line 'stty -g >BEFORE.TXT'
wait_for_prompt
type_line 'stty raw -echo'
wait_for_prompt  # the next line is typed when the shell reads again, not while stty runs
type_line 'ECHO cooked again'
wait_for 'C>ECHO cooked again'  # the terminal echoes the typed line again
type_line 'stty -g >AFTER.TXT'
wait_for_prompt
cmp -s "$DRIVE/BEFORE.TXT" "$DRIVE/AFTER.TXT" ||
  fail "the next program found the terminal as $(cat "$DRIVE/AFTER.TXT"), not $(cat "$DRIVE/BEFORE.TXT")"
# Nor does one that leaves the terminal non-blocking end the shell at its next read.
if command -v python3 >/dev/null; then
  type_line "python3 -c 'import fcntl, os; fcntl.fcntl(0, fcntl.F_SETFL, os.O_NONBLOCK)'"
  wait_for_prompt
  type_line 'ECHO still reading'
  wait_for 'C>ECHO still reading'
fi
type_line "$LEFT &"
left=$(sleeper_pid left)
trap 'kill "$left" 2>/dev/null; cleanup' EXIT
type_line 'EXIT'
wait_for 'SHELL ENDED 0'
! gone "$left" || fail "EXIT ended the program left in the background"
kill "$left"
echo "ok"
