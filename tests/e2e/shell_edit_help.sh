#!/usr/bin/env bash
# HELP at C> shows its list a screenful at a time on a 25-row terminal, as MORE does; EDIT opens
# the host's editor (EDITOR here, a script that notes what it was given) on the file of the drive,
# and back at C>, a second shell without any editor says what to use.
source "$(dirname "$0")/shell_common.bash"

cat >"$WORK/editor" <<SCRIPT
#!/bin/sh
printf '%s|%s\n' "\$PWD" "\$*" >"$WORK/edited"
SCRIPT
chmod 755 "$WORK/editor"
export EDITOR="$WORK/editor" VISUAL=
mkdir -p "$DRIVE/SUB"
printf 'notes\r\n' >"$DRIVE/Notes.txt"

start_shell
wait_for_prompt
type_line HELP
wait_for '-- More --'
screen | grep -qF 'Type a command and /? for its help.' && fail "HELP did not wait at the end of the screen"
[ "$(screen | grep -c '^[A-Z]\+ \+[A-Z]')" -ge 20 ] || fail "HELP's first screen is not its list"
type_text x
wait_for 'Type a command and /? for its help.'
wait_for_prompt

type_line 'EDIT notes.txt'
for _ in $(seq 100); do [ -s "$WORK/edited" ] && break; sleep 0.1; done
[ "$(cat "$WORK/edited" 2>/dev/null)" = "$DRIVE|$DRIVE/Notes.txt" ] ||
  fail "the editor got $(cat "$WORK/edited" 2>/dev/null)"
wait_for_prompt
rm -f "$WORK/edited"
type_line 'EDIT SUB\NEW.TXT'
for _ in $(seq 100); do [ -s "$WORK/edited" ] && break; sleep 0.1; done
[ "$(cat "$WORK/edited" 2>/dev/null)" = "$DRIVE|$DRIVE/SUB/NEW.TXT" ] ||
  fail "the editor got $(cat "$WORK/edited" 2>/dev/null)"
wait_for_prompt
type_line EXIT
wait_for 'SHELL ENDED 0'

# No editor at all: neither VISUAL nor EDITOR, no nano or vi on the shell's PATH.
# A new session before the old one goes: a server left without sessions would end meanwhile.
t rename-session -t main old
mkdir -p "$WORK/empty"
{
  echo 'export LANG=C.UTF-8 LC_ALL=C.UTF-8 EDITOR= VISUAL='
  printf 'cd %q || exit 1\n' "$DRIVE"
  printf 'PATH=%q %q\n' "$WORK/empty" "$BIN/talvero-shell"
  echo 'echo "SHELL ENDED $?"'
  echo 'sleep 600'
} >"$WORK/run.sh"
t -f "$WORK/tmux.conf" new-session -d -s main -x 80 -y 25 "bash '$WORK/run.sh'"
t kill-session -t old
wait_for_prompt
type_line 'EDIT notes.txt'
wait_for 'No editor found: install nano or vi, or set EDITOR to the one you use'
wait_for_prompt
type_line EXIT
wait_for 'SHELL ENDED 0'
echo "HELP paged and EDIT: ok"
