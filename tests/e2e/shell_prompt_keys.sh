#!/usr/bin/env bash
# Every editing key of the C> prompt, typed in a real terminal, makes the line DOS and DOSKEY
# make: F1-F6, Ins, Del, Esc, Left/Right, Up/Down, F7, F8, F9 ("Line number:"), Alt+F7. F2 x and
# F4 x take the next key as their argument; F6 and Ctrl+Z type ^Z and never stop the session;
# COPY CON ends on Ctrl+Z and Enter, and PAUSE takes Ctrl+Z as a key; a hang-up during COPY CON
# leaves nothing on the drive.
source "$(dirname "$0")/shell_common.bash"

start_shell
wait_for "C>"
# Each typed line shows what it made: ECHO puts its text on a line of its own. The lines are
# counted over all the pane has shown, scrolled away or not.
all_lines() { t capture-pane -p -S - -t main | grep -cxF -- "$1" || true; }
said() { wait_for_prompt; [ "$(all_lines "$1")" -ge "${2:-1}" ] || fail "no line \"$1\" (${2:-1})"; }

type_line 'ECHO alpha beta gamma'
said 'alpha beta gamma'
press F2 g                      # up to the g: "ECHO alpha beta "
type_line 'delta'
said 'alpha beta delta'
type_text 'ECHO '
press F4 b F3                   # skip up to the b, then the rest: "ECHO beta delta"
press Enter
said 'beta delta'
press F1 F1 F1 F1 F1 DC DC DC DC DC IC   # "ECHO ", "beta " skipped, inserting
type_text 'one '
press F3 Enter
said 'one delta'
press F2 w                      # no w in the template: nothing, and w is no command
type_line 'ECHO no w'
said 'no w'
[ "$(all_lines 'Bad command or file name')" -eq 0 ] || fail "a key's argument ran as a command"

type_text 'ECHO five'
press F5                        # the line so far becomes the template: "@" and a fresh line
wait_for 'C>ECHO five@'
press F3 Enter
said 'five'
type_text 'ECHO wrong'
press Escape
# A key at once after Esc would be Alt and that key: the cancelled line's \ says Esc was read alone.
wait_for 'C>ECHO wrong\'
type_line 'ECHO right'
said 'right'
[ "$(all_lines 'wrong')" -eq 0 ] || fail "Esc did not cancel the line"
type_text 'ECHO lefx'
press Left
type_line 't'
said 'left'
press Right Right Right Right Right Right Right Right Right Enter
said 'left' 2

press Up Up Enter               # two lines back: ECHO right
said 'right' 2
press Up Down Down Enter        # past the newest line: an empty one
wait_for_prompt
type_text 'ECHO alp'
press F8 F8 Enter               # the last line that begins so, then the one before
said 'alpha beta gamma' 2
press F7
wait_for '1: ECHO alpha beta gamma'
wait_for '2: ECHO alpha beta delta'
press Escape
wait_for 'C>\'  # the cancelled line: Esc was read alone, before F9
press F9
wait_for 'Line number:'
type_text '2'
press Enter
f9_brought() { [ "$(count_lines 'ECHO alpha beta delta')" -ge 1 ]; }  # after Esc's fresh line
wait_until 30 "F9 did not bring line 2" f9_brought
press Enter
said 'alpha beta delta' 2
press M-F7                      # the lines are forgotten: F7 lists nothing, Up brings nothing
press F7 Up
type_line 'ECHO cleared'
said 'cleared'
[ "$(all_lines '1: ECHO alpha beta gamma')" -eq 1 ] || fail "Alt+F7 did not clear the lines"

type_text 'ECHO z'
press F6
wait_for 'C>ECHO z^Z'
press Enter
said 'z→'
type_text 'ECHO y'
press C-z
wait_for 'C>ECHO y^Z'
press Enter
said 'y→'

# COPY CON ends on Ctrl+Z and Enter, as in DOS; the session goes on.
type_line 'COPY CON NOTE.TXT'
type_line 'first line'
type_line 'second'
press C-z Enter
wait_for '1 file(s) copied'
wait_for_prompt
expect_file "$DRIVE/NOTE.TXT" 'first line\r\nsecond\r\n'
type_line 'PAUSE'
wait_for 'Press any key to continue'
press C-z
said 'C>PAUSE'
type_line 'ECHO still here'
said 'still here'

# A program the shell starts still gets job control: Ctrl+Z stops it (here, where nothing could
# resume a stopped shell, the shell lets it go on at once: its CONT shows that the stop came).
JOB=$(sleeper job)
type_line "$JOB"
job=$(sleeper_pid job)
press C-z
wait_continued job
press C-c
wait_ended "$job" "Ctrl+C did not end the program"
type_line 'ECHO after the job'
said 'after the job'

# A hang-up while COPY CON reads leaves the drive as it was: no file, no temporary one.
type_line 'COPY CON HALF.TXT'
pid=$(shell_pid)
[ -n "$pid" ] || fail "no talvero-shell running"
wait_for 'C>COPY CON HALF.TXT'
read_before=$(bytes_read "$pid")
type_line 'half a line'
type_text 'and more'
wait_read "$pid" "$read_before" 20  # nothing shows on the screen: the 20 bytes are only read
t kill-session -t main
wait_ended "$pid" "the shell did not end on the hang-up"
left=$(ls -A "$DRIVE")
[ "$left" = "NOTE.TXT" ] || fail "the hang-up left: $left"
echo "ok"
