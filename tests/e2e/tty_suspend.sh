#!/usr/bin/env bash
# Ctrl+Z in an interactive shell stops the program with the terminal given back to the shell; fg
# brings it back in raw mode with the whole screen redrawn. Gets the folder of the built programs
# as $1.
source "$(dirname "$0")/tty_common.bash"

SESSION=shell
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/shell.conf"
t -f "$WORK/shell.conf" new-session -d -s shell -x 80 -y 25 \
  "env -i HOME='$WORK' PATH='$PATH' TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='READY> ' XDG_STATE_HOME='$WORK/state' TALVERO_PROBE_PID='$WORK/shell.pid' bash --norc --noprofile -i"
wait_for "READY>"
type_text "stty -g >'$WORK/before'; '$PROBE'"
press Enter
wait_for "T T Y   P R O B E"
wait_file "$WORK/shell.pid"
type_text "ab"
wait_for "  ab  "  # the field holds them
press C-z
wait_for "Stopped"
[ "$(ps -o stat= -p "$(cat "$WORK/shell.pid")" | cut -c1)" = T ] || fail "the probe is not stopped"
# Each settings file appears whole, once stty has written it.
type_text "stty -g >'$WORK/stopped.new' && mv '$WORK/stopped.new' '$WORK/stopped'"
press Enter
wait_file "$WORK/stopped"
[ "$(cat "$WORK/before")" = "$(cat "$WORK/stopped")" ] || fail "settings while stopped differ"
press C-l
type_text "fg"
press Enter
wait_for "T T Y   P R O B E"
type_text "cd"
wait_for "abcd"  # typed characters after fg reach the field
press F10
wait_for "READY>"
type_text "stty -g >'$WORK/after.new' && mv '$WORK/after.new' '$WORK/after'"
press Enter
wait_file "$WORK/after"
[ "$(cat "$WORK/before")" = "$(cat "$WORK/after")" ] || fail "settings after the end differ"
echo "tty suspend: ok"
