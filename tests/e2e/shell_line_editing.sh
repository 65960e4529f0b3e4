#!/usr/bin/env bash
# The C> prompt edits a line as DOS does, in a real terminal: no key puts an escape sequence into
# the line; the cursor keys take back characters and recall earlier lines, F1 and F3 copy the
# last line, Esc cancels the line.
source "$(dirname "$0")/shell_common.bash"

start_shell
wait_for "C>"

type_text 'verx'
press Left
press Enter
wait_for 'TALVERO Shell Version'
[ "$(count_lines 'Bad command or file name')" -eq 0 ] || fail "Left put a sequence into the line"

wait_for_prompt
type_line 'ECHO first > ONE.TXT'
wait_for_prompt
press F3
type_line ''
wait_for_prompt
type_text 'ECHO wrong > BAD.TXT'
press Escape
# A key at once after Esc would be Alt and that key: the cancelled line's \ says Esc was read alone.
wait_for 'C>ECHO wrong > BAD.TXT\'
type_line 'ECHO after esc'
wait_for 'after esc'
wait_for_prompt
[ ! -e "$DRIVE/BAD.TXT" ] || fail "Esc did not cancel the line"
press Up
press Up
press Enter
wait_for_prompt
press F1
press F1
press F1
press F1
type_line ' second'
wait_for 'C>ECHO second'
wait_for_prompt
expect_file "$DRIVE/ONE.TXT" 'first\r\n'
[ "$(screen | grep -c 'Bad command')" -eq 0 ] || fail "a key left something in a line"
# Typed, copied by F3, recalled by Up Up.
[ "$(count_lines 'C>ECHO first > ONE.TXT')" -eq 3 ] || fail "F3 or Up did not bring the line back"
[ "$(count_lines 'C>ECHO wrong > BAD.TXT\')" -eq 1 ] || fail "Esc did not show the cancelled line"

type_line 'EXIT'
wait_for 'SHELL ENDED 0'
echo "ok"
