#!/usr/bin/env bash
# A login session an administrator can trust, for real: a throwaway user logs in with "su -" in
# tmux, with a login.conf of this test's. In the locked session less's "!" and man's "!" run
# nothing, a program's $SHELL and a talvero-shell -c started inside run no host command, and
# setup = no refuses the setup program. A setsid, a disowned and a tmux-server survivor are gone
# after EXIT and after a hang-up. Two logins with fresh = yes each run their selection in a copy
# of their own, removed at the end, also after a hang-up. A deleted AUTOEXEC.BAT is back at the
# next login; Ctrl+Z in less (below a shell that stays) and in man, 50 times each, never freezes
# the session; a second login of a drive in use runs in a copy of it. Processes are found by the
# user's id and ended by their ids; the user is removed at the end. Needs root; runs with an
# /etc/talvero of its own.
source "$(dirname "$0")/login_common.bash"

USER_NAME="tlvlock$(od -An -N3 -tu4 /dev/urandom | tr -d ' ')"
make_login_user less setsid
shared="$WORK/shared"  # where the user's scripts leave what they saw
mkdir -p "$shared" && chmod 777 "$shared"
tmux_socket="tlvx$USER_ID"

# The administrator's menu, root's and read-only.
template="$WORK/template"
mkdir -p "$template"
DRIVE="$template" write_menu_data 'LOCKED MENU' \
  ' 3 "1 - Less"' ' 0 "less NOTE.TXT"' ' 0 "MENU"' \
  ' 10 "L - Less below a shell"' ' 0 "sh PAGE.SH"' ' 0 "MENU"' \
  ' 4 "2 - Man"' ' 0 "man -l NOTE.1"' ' 0 "MENU"' \
  ' 5 "3 - Escapes"' ' 0 "sh ESCAPE.SH"' ' 0 "PAUSE"' ' 0 "MENU"' \
  ' 6 "4 - Setup"' ' 0 "TALVEROS"' ' 0 "PAUSE"' ' 0 "MENU"' \
  ' 7 "5 - Survivors"' ' 0 "sh SURVIVE.SH"' ' 0 "MENU"' \
  ' 8 "W - Where"' ' 0 "sh WHERE.SH"' ' 0 "MENU"' \
  ' 9 "X - Exit"' ' 0 "EXIT"'
printf 'TALVERO\r\nPROCESSI\r\n' >"$template/MENU.BAT"
printf 'MENU\r\n' >"$template/AUTOEXEC.BAT"
{ echo 'NOTE TOP'; for i in $(seq 1 80); do echo "line $i"; done; echo 'NOTE END'; } >"$template/NOTE.TXT"
{
  printf '.TH NOTE 1\n.SH NAME\nnote \\- a page\n.SH DESCRIPTION\nMAN PAGE SHOWN\n'
  for i in $(seq 1 80); do printf '.br\nman line %s\n' "$i"; done
  printf '.br\nMAN PAGE END\n'
} >"$template/NOTE.1"
cat >"$template/ESCAPE.SH" <<EOF
"\$SHELL" -c 'touch $shared/by-shell' >$shared/shell.txt 2>&1
"$prefix/bin/talvero-shell" -c 'touch $shared/by-dos-shell'
echo "SHELL=\$SHELL LESSSECURE=\$LESSSECURE"
EOF
cat >"$template/SURVIVE.SH" <<EOF
setsid sleep 5002 </dev/null >/dev/null 2>&1 &
bash -c "set -m; sleep 6003 </dev/null >/dev/null 2>&1 & disown"
tmux -L $tmux_socket -f /dev/null new -d sleep 5004
echo survivors >$shared/survivors.txt
EOF
# less as the child of a shell that stays: only its group, not the shell's child, stops late.
printf 'less NOTE.TXT\ntrue\n' >"$template/PAGE.SH"
cat >"$template/WHERE.SH" <<EOF
echo "\$(pwd) \$(cat PROCESSI.BAT | tr -d '\r' | head -n 1)" >>$shared/where.txt
EOF
chmod -R a+rX,go-w "$template"
chmod -R a-w "$template"

two_told() { [ "$(cat "$shared/where.txt" 2>/dev/null | wc -l)" -ge 2 ]; }
both_selections_ran() {  # the selections of two sessions have each told where they ran
  wait_until 30 "the two sessions' selections did not both run" two_told
}
config() {  # config NAME SETTING... : a login.conf of this test's
  printf '%s\n' "template = $template" "${@:2}" >"$WORK/$1.conf"
  chmod 644 "$WORK/$1.conf"
}
config locked 'prompt = no' 'setup = no' 'fresh = yes'
config kept 'prompt = no'

printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"
open_terminal() {  # open_terminal NAME
  t -f "$WORK/tmux.conf" new-session -d -s "$1" -x 80 -y 25 \
    "env -i HOME='$WORK' PATH='$PATH' TERM=xterm-256color PS1='READY> ' bash --norc --noprofile -i"
  SESSION=$1 wait_for 'READY>'
}
log_in() {  # log_in TERMINAL CONFIG
  t send-keys -t "$1" -l "clear; su - $USER_NAME -s /bin/sh -c 'exec $prefix/bin/talvero-shell -l --config $WORK/$2.conf'; echo \"SESSION ENDED \$?\""
  t send-keys -t "$1" Enter
}
key() { t send-keys -t "$SESSION" "$@"; }
wait_for_file() { wait_until 30 "$2" test -f "$1"; }  # wait_for_file PATH WHAT
# The user's processes all end, the session's last ones (a fresh copy's watcher, which removes
# the copy) at their own pace.
no_user_process_left() {  # no_user_process_left WHEN
  waited_for 60 no_user_pids || fail "$1: processes of the user are left: $(pgrep -U "$USER_ID" -a)"
}
# The three survivors of SURVIVE.SH run.
survivor_runs() { pgrep -U "$USER_ID" -f "sleep $1" >/dev/null; }
survivors_run() { survivor_runs 5002 && survivor_runs 6003 && survivor_runs 5004; }
wait_for_survivors() {
  wait_for_file "$shared/survivors.txt" "the survivors were not started"
  wait_until 30 "the survivors do not all run: $(pgrep -U "$USER_ID" -a)" survivors_run
}

# 1. The locked session (fresh copy, no prompt, no setup program).
open_terminal one
SESSION=one
log_in one locked
wait_for 'LOCKED MENU'
# "!" starts a shell command in less and in man's pager; in the session it is not there.
key 1
wait_for 'NOTE TOP'
key '!'
wait_for 'Command not available'
key q
wait_for 'LOCKED MENU'
if command -v man >/dev/null; then
  key 2
  wait_for 'MAN PAGE SHOWN'
  key '!'
  wait_for 'Command not available'
  key q
  wait_for 'LOCKED MENU'
fi
key 3
wait_for 'Press any key to continue'
screen | grep -q 'LESSSECURE=1' || fail "the programs were not given LESSSECURE=1"
screen | grep -q 'Bad command or file name' || fail "talvero-shell -c ran a host line in the session"
key Space
wait_for 'LOCKED MENU'
key 4
wait_for 'The setup program is not available in this session'
key Space
wait_for 'LOCKED MENU'
for escaped in by-shell by-dos-shell; do
  [ ! -e "$shared/$escaped" ] || fail "a shell escape ran a command ($escaped)"
done

# 2. Survivors of EXIT.
key 5
wait_for_survivors
key X
SESSION=one wait_for 'SESSION ENDED 0'
no_user_process_left "after EXIT"
[ -z "$(find /tmp -maxdepth 1 -user "$USER_ID" -name 'talvero-session.*')" ] ||
  fail "the session's copy was not removed at EXIT"

# 3. Two logins of one account with fresh = yes: each selection in its own copy.
rm -f "$shared/where.txt"
open_terminal two
log_in one locked
log_in two locked
SESSION=one wait_for 'LOCKED MENU'
SESSION=two wait_for 'LOCKED MENU'
SESSION=one key W
SESSION=one wait_for 'LOCKED MENU'
SESSION=two key W
SESSION=two wait_for 'LOCKED MENU'
both_selections_ran
[ "$(cut -d' ' -f1 "$shared/where.txt" | sort -u | wc -l)" = 2 ] ||
  fail "the two sessions ran in one folder: $(cat "$shared/where.txt")"
grep -qv "sh WHERE.SH" "$shared/where.txt" && fail "a session's PROCESSI.BAT was not its selection's"
# One ends by EXIT, the other by a hang-up: neither leaves its copy behind.
SESSION=one key X
SESSION=one wait_for 'SESSION ENDED 0'
pane=$(t display-message -p -t two '#{pane_pid}')
t kill-session -t two
wait_exited "$pane" "the terminal of the hung-up session did not end"
no_user_process_left "after two fresh sessions"
no_copy_left() { [ -z "$(find /tmp -maxdepth 1 -user "$USER_ID" -name 'talvero-session.*')" ]; }
wait_until 30 "a fresh session's copy was left after a hang-up" no_copy_left

# 4. A hang-up with the survivors running, in a session that keeps its drive.
log_in one kept
SESSION=one wait_for 'LOCKED MENU'
drive="$HOME_DIR/TALVERO"
[ "$(stat -c %a "$drive")" = 700 ] || fail "the drive is $(stat -c %a "$drive"), not 700"
[ "$(stat -c %a "$drive/TALVERO.DAT")" = 600 ] || fail "TALVERO.DAT is not 600"
rm -f "$shared/survivors.txt"
SESSION=one key 5
wait_for_survivors
pane=$(t display-message -p -t one '#{pane_pid}')
t kill-session -t one
wait_exited "$pane" "the terminal of the hung-up session did not end"
no_user_process_left "after a hang-up"

# 5. A deleted AUTOEXEC.BAT is back at the next login; Ctrl+Z in less never freezes it.
rm -f "$drive/AUTOEXEC.BAT"
open_terminal three
SESSION=three
log_in three kept
wait_for 'LOCKED MENU'
[ -f "$drive/AUTOEXEC.BAT" ] || fail "AUTOEXEC.BAT was not restored"
key L
wait_for 'NOTE TOP'
suspend_fifty_times() {  # suspend_fifty_times TOP-TEXT END-TEXT
  local try pid
  for try in $(seq 1 50); do
    key C-z
    key '>'
    wait_for "$2"
    key '<'
    wait_for "$1"
    # A program stopped by Ctrl+Z goes on: none is left stopped.
    for pid in $(user_pids); do
      waited_for 20 not_stopped "$pid" || fail "try $try: Ctrl+Z left process $pid stopped"
    done
  done
  key q
  wait_for 'LOCKED MENU'
}
suspend_fifty_times 'NOTE TOP' 'NOTE END'
if command -v man >/dev/null; then
  key 2
  wait_for 'MAN PAGE SHOWN'
  suspend_fifty_times 'MAN PAGE SHOWN' 'MAN PAGE END'
fi

# 6. A second login of the same drive is told so and runs in a copy of it, not in it.
rm -f "$shared/where.txt"
open_terminal four
log_in four kept
SESSION=four wait_for 'is in use by another session; this session runs in a copy of it'
SESSION=four wait_for 'LOCKED MENU'
SESSION=four key W
key W
both_selections_ran
grep -qxF "$drive sh WHERE.SH" "$shared/where.txt" || fail "the first session left its drive"
[ "$(cut -d' ' -f1 "$shared/where.txt" | sort -u | wc -l)" = 2 ] ||
  fail "the second session shared the drive: $(cat "$shared/where.txt")"
SESSION=four key X
SESSION=four wait_for 'SESSION ENDED 0'
key X
wait_for 'SESSION ENDED 0'
no_user_process_left "at the end"
echo "ok"
