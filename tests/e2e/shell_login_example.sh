#!/usr/bin/env bash
# The administrators' guide's first steps, as it gives them: a user made with talvero-shell as the
# login shell, and the example login.conf copied as it stands to /etc/talvero. The login shows the
# demo menu in a locked session (no prompt): its leave line ends the session, which says so. Needs root; the
# test's /etc/talvero is its own.
source "$(dirname "$0")/login_common.bash"
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)

USER_NAME="tlvexample$$"
make_login_user
cp "$SOURCE/docs/examples/login.conf" /etc/talvero/login.conf

SESSION=login
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"
t -f "$WORK/tmux.conf" new-session -d -s login -x 80 -y 25 \
  "env -i HOME='$WORK' PATH='$PATH' TERM=xterm-256color PS1='READY> ' bash --norc --noprofile -i"
wait_for 'READY>'
t send-keys -t login -l "clear; su - $USER_NAME; echo \"SESSION ENDED \$?\""
t send-keys -t login Enter
wait_for 'TALVERO DEMO MENU' 30
wait_for 'R - Leave the menu'
t send-keys -t login -l 'R'
# Where the prompt would come, the session says why it ends.
wait_for 'This session has no C> prompt: it ends here' 30
wait_for 'SESSION ENDED 0' 30
echo "the example login.conf as copied: ok"
