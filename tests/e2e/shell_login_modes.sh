#!/usr/bin/env bash
# The terminal after a program: a menu program or a host command killed with SIGKILL leaves the
# C> prompt with the cursor shown, autowrap on, colours reset, keypad, mouse and insert modes off
# and bracketed paste off; under an interactive parent Ctrl+Z stops the shell with its program
# until fg; killing the shell itself with SIGTERM from that parent leaves the parent's prompt the
# same, with the program it ran ended.
source "$(dirname "$0")/shell_common.bash"

FLAGS='#{cursor_flag} #{wrap_flag} #{keypad_flag} #{keypad_cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag} #{insert_flag}'
PROMPT_FLAGS='1 1 0 0 0 0 0'
flags() { t display-message -p -t "$SESSION" "$FLAGS"; }
flags_are() { [ "$(flags)" = "$1" ]; }
expect_flags() {  # expect_flags FLAGS WHAT
  waited_for 30 flags_are "$1" ||
    fail "$2: the pane's modes are $(flags), not $1 (cursor, wrap, keypad, cursor keys, mouse, SGR mouse, insert)"
}
# Every mode a prompt must not have, in red.
SPOIL="printf '\\033[?25l\\033[?7l\\033=\\033[?1h\\033[?1000h\\033[?1006h\\033[4h\\033[?2004h\\033[31m'"
SPOILT_FLAGS='0 0 1 1 1 1 1'
# The spoiling commands' waits, of this run only, found and ended by the process ids they note.
WAIT_1=$(sleeper wait1)
WAIT_2=$(sleeper wait2)

write_menu_data 'MODES MENU' ' 5 "W - Wait"' ' 0 "MENU"'
printf 'TALVERO\r\nPROCESSI\r\n' >"$DRIVE/MENU.BAT"
start_shell
wait_for 'C>'
expect_flags "$PROMPT_FLAGS" "the first prompt"

# The menu program hides the cursor, turns autowrap off and keypad-transmit mode on (the entry's
# smkx, keypad and cursor keys); SIGKILL gives it no chance to undo it.
type_line 'MENU'
wait_for 'MODES MENU'
expect_flags '0 0 1 1 0 0 0' "the menu"
menu=$(pgrep -P "$(shell_pid)" -x talvero) || fail "no menu program under the shell"
kill -KILL "$menu"
# The menu program emptied PROCESSI.BAT at its start: MENU.BAT's next line runs nothing.
wait_exited "$menu" "the killed menu program is still there"
expect_flags "$PROMPT_FLAGS" "the prompt after the menu program was killed"

# A host command that sets every mode and kills itself.
type_line 'CLS'
type_line "$SPOIL; $WAIT_1"
wait1=$(sleeper_pid wait1)
expect_flags "$SPOILT_FLAGS" "the spoiling command"  # the test sees the modes it checks
kill -KILL "$wait1"
type_line "$SPOIL; kill -KILL \$\$"
wait_for_prompt  # a line typed earlier would be echoed while the command still runs
type_line 'ECHO plain text'
wait_for 'C>ECHO plain text'
wait_for 'plain text'
expect_flags "$PROMPT_FLAGS" "the prompt after a killed host command"
t capture-pane -p -e -t main | grep -F 'plain text' | grep -q $'\e\\[31m' && fail "the prompt is still red"
# Bracketed paste is off: a pasted line arrives without the paste brackets.
t set-buffer -b line 'ECHO pasted'
t paste-buffer -p -d -b line -t main
press Enter
wait_for 'C>ECHO pasted'
screen | grep -qF '200~' && fail "the paste came with brackets"
[ "$(count_lines 'pasted')" -eq 1 ] || fail "the pasted line did not run as typed"
type_line 'EXIT'
wait_for 'SHELL ENDED 0'

# SIGTERM to the shell while its program runs: the program ends, the parent's prompt is whole.
SESSION=parent
t new-session -d -s parent -x 80 -y 25 \
  "env -i HOME='$WORK' PATH='$PATH' TERM=xterm-256color LANG=C.UTF-8 PS1='READY> ' bash --norc --noprofile -i"
wait_for 'READY>'
t send-keys -t parent -l "cd '$DRIVE' && '$BIN/talvero-shell'"
t send-keys -t parent Enter
wait_for 'C>'
# Ctrl+Z under an interactive parent stops the shell with its program; fg brings both back.
t send-keys -t parent -l 'MENU'
t send-keys -t parent Enter
wait_for 'MODES MENU'
t send-keys -t parent C-z
wait_for 'Stopped'
wait_for 'READY>'
expect_flags "$PROMPT_FLAGS" "the parent's prompt with the menu program stopped"
t send-keys -t parent -l 'fg'
t send-keys -t parent Enter
wait_for 'MODES MENU'
wait_gone 'READY>'
pane=$(t display-message -p -t parent '#{pane_pid}')
shell=$(pgrep -P "$pane" -x talvero-shell) || fail "no shell under the parent"
menu=$(pgrep -P "$shell" -x talvero) || fail "no menu program under the shell"
kill -KILL "$menu"
wait_exited "$menu" "the killed menu program is still there"
# The next line goes to the prompt once it reads: a cleared screen with the bare prompt says so.
t send-keys -t parent -l 'CLS'
t send-keys -t parent Enter
wait_for_prompt
t send-keys -t parent -l "$SPOIL; $WAIT_2"
t send-keys -t parent Enter
wait2=$(sleeper_pid wait2)
expect_flags "$SPOILT_FLAGS" "the spoiling command under the interactive parent"
kill -TERM "$shell"
wait_for 'Terminated'
expect_flags "$PROMPT_FLAGS" "the parent's prompt after the shell was ended"
wait_ended "$wait2" "the shell's program outlived it"
echo "ok"
