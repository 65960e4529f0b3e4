#!/usr/bin/env bash
# The menu at login, for real: a throwaway user whose login shell is the installed talvero-shell
# logs in with "su -" in a terminal. The first login shows the demo menu that AUTOEXEC.BAT starts;
# Ctrl+Z there never brings back the shell su was typed in; the defaults lock the session, so that
# leaving the menu cycle ends it without a prompt; a selection runs; EXIT ends the session; no
# process of the user is left. The user is removed at the end. Needs root; the test's
# /etc/talvero is its own and empty, so the sessions run with the defaults.
source "$(dirname "$0")/login_common.bash"

USER_NAME="tlvlogin$$"
make_login_user

SESSION=login
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"
t -f "$WORK/tmux.conf" new-session -d -s login -x 80 -y 25 \
  "env -i HOME='$WORK' PATH='$PATH' TERM=xterm-256color PS1='READY> ' bash --norc --noprofile -i"
wait_for 'READY>'
log_in() {
  t send-keys -t login -l "clear; su - $USER_NAME; echo \"SESSION ENDED \$?\""
  t send-keys -t login Enter
}
user_processes() { pgrep -U "$USER_ID" -l || true; }
drive="$HOME_DIR/TALVERO"

# The first login makes the drive with the demo menu and runs its AUTOEXEC.BAT.
log_in
menu_data() { ls "$drive"/[Tt][Aa][Ll][Vv][Ee][Rr][Oo].[Dd][Aa][Tt] 2>/dev/null; }
has_menu_data() { menu_data >/dev/null; }
wait_until 30 "the first login made no drive in $drive" has_menu_data
data=$(menu_data)
title=$(sed -n '1s/^[^"]*"\([^"]*\)".*/\1/p' "$data" | sed 's/^ *//; s/ *$//')
[ -n "$title" ] || fail "the demo menu has no title"
wait_for "$title"
[ "$(stat -c %U "$drive")" = "$USER_NAME" ] || fail "the drive is not the user's"
menu=$(pgrep -U "$USER_ID" -x talvero) || fail "no menu program of the user runs"
press_key() { t send-keys -t login "$@"; }
press_key C-z
# The menu still reads keys after Ctrl+Z: the help box it shows says it has read one.
press_key Space
wait_for 'Press F1 to Set Date'
screen | grep -q 'Stopped' && fail "Ctrl+Z stopped the session"
screen | grep -q '^READY>' && fail "Ctrl+Z brought back the shell su was typed in"
for pid in $(user_pids); do
  waited_for 20 not_stopped "$pid" || fail "Ctrl+Z left process $pid stopped"
done
wait_for "$title"
# Leaving the demo's cycle, whatever its keys: the menu program ends, and with it the session,
# which the defaults give no prompt.
kill -KILL "$menu"
wait_for 'SESSION ENDED 0'
screen | grep -q '^C>$' && fail "a session with the defaults showed the C> prompt"

# The next login finds the drive as the user left it; here a menu this test knows.
rm -f "$drive"/*
DRIVE="$drive" write_menu_data 'LOGIN MENU' \
  ' 5 "E - Echo"' ' 0 "ECHO chosen at login"' ' 0 "PAUSE"' ' 0 "MENU"' \
  ' 7 "X - Exit"' ' 0 "EXIT"'
printf 'TALVERO\r\nPROCESSI\r\n' >"$drive/MENU.BAT"
printf 'MENU\r\n' >"$drive/AUTOEXEC.BAT"
chown -R "$USER_NAME:" "$drive"
log_in
wait_for 'LOGIN MENU'
press_key E
wait_for 'Press any key to continue'
screen | grep -q '^chosen at login' || fail "the selection's ECHO did not run"
press_key Space
wait_for 'LOGIN MENU'
press_key X
wait_for 'SESSION ENDED 0'
no_user_processes() { [ -z "$(user_processes)" ]; }
waited_for 60 no_user_processes || fail "processes of the user are left: $(user_processes)"
echo "ok"
