#!/usr/bin/env bash
# The batch language in the real shell: text from a batch file reaches the terminal as code page
# 437 characters (an OSC title, a reset and the other screen do nothing; ANSI colours would pass), ECHO keeps its
# leading blanks, CALL, GOTO, IF, FOR and SET run, writes through a link out of the drive are
# refused, and DATE sets the clock offset the menu program keeps. -c returns the status of the line.
source "$(dirname "$0")/shell_common.bash"

mkdir -p "$WORK/outside"
printf 'kept\r\n' >"$WORK/outside/victim"
ln -s "$WORK/outside/victim" "$DRIVE/VICTIM.TXT"
printf '@ECHO OFF\r\nECHO first line stays\r\nREM \033]2;PWNED\007\r\nECHO \033c\033[?1049hcaf\202 \311\315\273\r\n' >"$DRIVE/SHOW.BAT"
printf 'ECHO    indented %%1\r\nCALL SUB two\r\nIF EXIST SUB.BAT GOTO found\r\nECHO wrong\r\n:FOUND\r\nFOR %%%%F IN (a b) DO ECHO item %%%%F\r\nSET V=value\r\nECHO [%%V%%] > OUT.TXT\r\nECHO x > VICTIM.TXT\r\n' >"$DRIVE/LANG.BAT"
printf '@ECHO in sub %%1\r\n' >"$DRIVE/SUB.BAT"

start_shell
wait_for 'C>'
title_before=$(t display-message -p -t main '#{pane_title}')
type_line 'SHOW'
wait_for '←c←[?1049hcafé ╔═╗'
screen | grep -qF 'first line stays' || fail "an escape sequence in a batch file cleared the screen"
[ "$(t display-message -p -t main '#{pane_title}')" = "$title_before" ] || fail "a batch file set the title"
screen | grep -qF '←]2;PWNED' && fail "the REM line of an ECHO OFF batch file was shown"

type_line 'LANG one'
wait_for 'Access denied'
screen | grep -qxF '   indented one' || fail "ECHO lost its leading blanks"
screen | grep -qxF 'in sub two' || fail "CALL did not run SUB.BAT"
screen | grep -qxF 'wrong' && fail "GOTO did not skip"
screen | grep -qxF 'item b' || fail "FOR did not run"
expect_file "$DRIVE/OUT.TXT" '[value]\r\n'
expect_file "$WORK/outside/victim" 'kept\r\n'

type_line 'DATE 01-02-03'
type_line 'DATE'
wait_for 'Current date is Thu 01-02-2003'
press Enter
[ -s "$XDG_STATE_HOME/talvero/clock" ] || fail "DATE kept no clock offset"
type_line 'EXIT'
wait_for 'SHELL ENDED 0'

cd "$DRIVE"
"$BIN/talvero-shell" -c 'NO-SUCH-COMMAND' >/dev/null && fail "-c returned 0 after a bad command"
"$BIN/talvero-shell" -c 'ECHO fine' >/dev/null || fail "-c returned a failure after ECHO"
echo "ok"
