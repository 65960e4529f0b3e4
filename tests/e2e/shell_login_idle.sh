#!/usr/bin/env bash
# An idle logout, for real: a throwaway user logs in with "su -" in tmux with "idle_logout = 1";
# a key typed at the menu puts the end off; a minute without input ends the session with its
# notice, and no process of the user is left. Needs root; runs with an /etc/talvero of its own.
source "$(dirname "$0")/login_common.bash"

USER_NAME="tlvidle$(od -An -N3 -tu4 /dev/urandom | tr -d ' ')"
make_login_user
template="$WORK/template"
mkdir -p "$template"
DRIVE="$template" write_menu_data 'IDLE MENU' ' 9 "X - Exit"' ' 0 "EXIT"'
printf 'TALVERO\r\nPROCESSI\r\n' >"$template/MENU.BAT"
printf 'MENU\r\n' >"$template/AUTOEXEC.BAT"
chmod -R a+rX,go-w "$template"
printf '%s\n' "template = $template" 'fresh = yes' 'idle_logout = 1' >"$WORK/idle.conf"
chmod 644 "$WORK/idle.conf"

SESSION=idle
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"
t -f "$WORK/tmux.conf" new-session -d -s idle -x 80 -y 25 \
  "env -i HOME='$WORK' PATH='$PATH' TERM=xterm-256color PS1='READY> ' bash --norc --noprofile -i"
wait_for 'READY>'
t send-keys -t idle -l "clear; su - $USER_NAME -s /bin/sh -c 'exec $prefix/bin/talvero-shell -l --config $WORK/idle.conf'; echo \"SESSION ENDED \$?\""
t send-keys -t idle Enter
wait_for 'IDLE MENU'
started=$SECONDS
# Half a minute on, a key (the help box) counts as input: the end comes a minute after it.
sleep 30
t send-keys -t idle Space
typed=$SECONDS
wait_for 'SESSION ENDED' 120
ended=$SECONDS
[ $((ended - typed)) -ge 55 ] || fail "the session ended $((ended - typed)) s after the last key, not a minute"
t capture-pane -p -J -S - -t idle | grep -qF 'The session ended after a time without input.' ||
  fail "the idle logout said nothing: $(t capture-pane -p -J -S - -t idle | grep -v '^ *$' | tail -n 8)"
waited_for 60 no_user_pids || fail "processes of the user are left: $(pgrep -U "$USER_ID" -a)"
echo "ok ($((ended - started)) s)"
