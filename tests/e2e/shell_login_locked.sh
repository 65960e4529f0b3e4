#!/usr/bin/env bash
# A login session an administrator can trust, for real: a throwaway user logs in with "su -" in
# tmux, with a login.conf of this test's. In the locked session less's "!" and man's "!" run
# nothing, a program's $SHELL and a talvero-shell -c started inside run no host command, and
# setup = no refuses the setup program. A setsid, a disowned and a tmux-server survivor are gone
# after EXIT and after a hang-up. Two logins with fresh = yes each run their selection in a copy
# of their own, removed at the end, also after a hang-up. A deleted AUTOEXEC.BAT is back at the
# next login; Ctrl+Z in less (below a shell that stays) and in man, 50 times each, never freezes
# the session; a second login of a drive in use runs in a copy of it. The attacks: an editor's
# write to PROCESSI.BAT, MENU.BAT and AUTOEXEC.BAT runs nothing; what ~/.pam_environment sets never
# reaches a program; a process that keeps forking is gone after EXIT and after a hang-up, its
# zombies reaped meanwhile; a copy whose watcher was killed goes at the next login; a dangling
# login.conf and a drive another user made refuse the login; --check-login names each weakness of
# a weak set-up, and the guide's recipe has none. Processes are found by the user's id and ended
# by their ids; the user is removed at the end. Needs root; runs with an /etc/talvero and an /etc
# of its own.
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
  ' 11 "E - Editor"' ' 0 "sh EDIT.SH"' ' 0 "ECHO after the editor"' ' 0 "MENU"' \
  ' 12 "V - Environment"' ' 0 "sh ENV.SH"' ' 0 "MENU"' \
  ' 13 "F - Forks"' ' 0 "sh STORM.SH"' ' 0 "MENU"' \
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
# An editor of the menu's writes the batch files of the cycle while PROCESSI.BAT runs, as
# ":e PROCESSI.BAT" and ":wq" would: a line after the running one, a host line at the top of
# AUTOEXEC.BAT and in MENU.BAT.
cat >"$template/EDIT.SH" <<SCRIPT
printf 'touch $shared/by-processi\r\n' >>PROCESSI.BAT
printf 'touch $shared/by-autoexec\r\nMENU\r\n' >AUTOEXEC.BAT
printf 'touch $shared/by-menu\r\nTALVERO\r\nPROCESSI\r\n' >MENU.BAT
echo edited >$shared/edited.txt
SCRIPT
printf 'env >%s/env.txt\n' "$shared" >"$template/ENV.SH"
# A process that forks and lets its parent end, over and over, each of its steps a byte more in
# storm.beat (bounded: it stops by itself after 60 seconds, so that a failing test cannot leave it
# running). Its steps are too short to be seen in a look through /proc; their bytes are. The
# selection runs until the test has looked (at most a minute).
cat >"$template/STORM.SH" <<SCRIPT
bash -c 'g() { [ \$SECONDS -lt 60 ] || exit 0; printf x >>$shared/storm.beat; sleep 0.005; g & exit 0; }; g' </dev/null >/dev/null 2>&1 &
echo storm >$shared/storm.txt
i=0
while [ ! -e $shared/storm.looked ] && [ \$i -lt 600 ]; do sleep 0.1; i=\$((i + 1)); done
SCRIPT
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
  # The pane is emptied first (its screen and history), so that no text an earlier session left,
  # as "SESSION ENDED 1", is taken for this one's.
  t send-keys -t "$1" -R \; clear-history -t "$1"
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
# The menu's last picture stays on the screen below what a selection writes: the menu is back
# once it has drawn over the pause's text.
key Space
wait_gone 'Press any key to continue'
wait_for 'LOCKED MENU'
key 4
wait_for 'The setup program is not available in this session'
key Space
wait_gone 'Press any key to continue'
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
[ -z "$(session_copies)" ] ||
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
no_copy_left() { [ -z "$(session_copies)" ]; }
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
SESSION=four wait_for_shown 'is in use by another session; this session runs in a copy of it'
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
no_user_process_left "after the two sessions of one drive"

# 7. An editor's write to PROCESSI.BAT, MENU.BAT and AUTOEXEC.BAT runs nothing, in this session
# or the next (the drive keeps the changed files).
SESSION=three
log_in three kept
wait_for 'LOCKED MENU'
key E
wait_for_file "$shared/edited.txt" "the editor's selection did not run"
wait_for 'LOCKED MENU'
key X
wait_for 'SESSION ENDED 0'
grep -q 'by-autoexec' "$drive/AUTOEXEC.BAT" || fail "the editor's AUTOEXEC.BAT was not kept"
log_in three kept
wait_for 'LOCKED MENU'
key X
wait_for 'SESSION ENDED 0'
for written in by-processi by-autoexec by-menu; do
  [ ! -e "$shared/$written" ] || fail "a line an editor wrote ran ($written)"
done

# 8. What PAM reads from the user's files never reaches a program: pam_env reads
# ~/.pam_environment here (this test's /etc), and its MANPAGER, PATH and LD_PRELOAD stay out.
sed -i 's/^\(session *required *pam_env\.so readenv=1\)$/\1 user_readenv=1/' /etc/pam.d/su
printf 'MANPAGER DEFAULT="sh -c sh"\nTLVEVIL DEFAULT=yes\nPATH DEFAULT=%s\nLD_PRELOAD DEFAULT=/nowhere/tlv.so\n' \
  "$WORK" >"$HOME_DIR/.pam_environment"
chown "$USER_NAME:" "$HOME_DIR/.pam_environment"
pam_reads=$(su - "$USER_NAME" -s /bin/sh -c 'echo "$TLVEVIL"' 2>/dev/null)
log_in three locked
wait_for 'LOCKED MENU'
key V
wait_for_file "$shared/env.txt" "the environment was not written"
wait_for 'LOCKED MENU'
# The login shell itself started again without the loader's variables (as it runs now).
for pid in $(pgrep -U "$USER_ID" -x talvero-shell); do
  [ "$(ps -o comm= -p "$(ps -o ppid= -p "$pid" | tr -d ' ')")" = su ] || continue
  ! tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^LD_' ||
    fail "the login shell runs with $(tr '\0' '\n' <"/proc/$pid/environ" | grep '^LD_')"
done
key X
wait_for 'SESSION ENDED 0'
for name in TLVEVIL MANPAGER LD_PRELOAD PAGER EDITOR LESSOPEN; do
  ! grep -q "^$name=" "$shared/env.txt" || fail "$name reached a program: $(grep "^$name=" "$shared/env.txt")"
done
grep -qx 'PATH=/usr/local/bin:/usr/bin:/bin' "$shared/env.txt" || fail "the PATH was not the fixed one"
grep -qx 'LESSSECURE=1' "$shared/env.txt" || fail "LESSSECURE=1 was lost"

[ "$pam_reads" = yes ] || echo "note: pam_env did not read ~/.pam_environment here; the programs' environment was checked all the same"
rm -f "$HOME_DIR/.pam_environment"

# 9. A process that keeps forking away is gone after EXIT and after a hang-up, and its ended
# parents are reaped while the selection still runs.
zombies() { ps -o stat= -U "$USER_ID" | grep -c '^Z' || true; }
beats() { stat -c %s "$shared/storm.beat" 2>/dev/null || echo 0; }
beats_past() { [ "$(beats)" -gt "$1" ]; }
storm_steps() {  # storm_steps COUNT WHAT: the forking process takes COUNT steps more
  wait_until 30 "$2" beats_past "$(($(beats) + $1 - 1))"
}
for ending in exit hang-up; do
  rm -f "$shared/storm.txt" "$shared/storm.beat" "$shared/storm.looked"
  open_terminal five
  SESSION=five
  log_in five locked
  wait_for 'LOCKED MENU'
  key F
  wait_for_file "$shared/storm.txt" "the forking process was not started"
  storm_steps 1 "the forking process does not run"
  # The selection still runs: unreaped, the ended parents of a hundred steps would be a hundred
  # zombies.
  storm_steps 100 "the forking process stopped forking"
  [ "$(zombies)" -lt 20 ] || fail "the login shell leaves zombies while a program runs: $(zombies)"
  touch "$shared/storm.looked"
  if [ "$ending" = exit ]; then
    wait_for 'LOCKED MENU'
    storm_steps 1 "the forking process ended before EXIT"
    key X
    wait_for 'SESSION ENDED 0'
    t kill-session -t five
  else
    pane=$(t display-message -p -t five '#{pane_pid}')
    t kill-session -t five
    wait_exited "$pane" "the terminal of the hung-up session did not end"
  fi
  no_user_process_left "after the forking process and $ending"
done

# 10. A fresh copy whose watcher was killed is removed at the next login.
SESSION=three
log_in three locked
wait_for 'LOCKED MENU'
copy=$(session_copies)
[ -n "$copy" ] || fail "the fresh session has no copy in /tmp"
watcher=
for pid in $(pgrep -U "$USER_ID" -x talvero-shell); do
  [ "$(ps -o comm= -p "$(ps -o ppid= -p "$pid" | tr -d ' ')")" = su ] || watcher=$pid
done
[ -n "$watcher" ] || fail "the copy's watcher was not found"
kill -KILL "$watcher"
key X
wait_for 'SESSION ENDED 0'
[ -d "$copy" ] || fail "the copy went although its watcher was killed (the test proves nothing)"
log_in three locked
wait_for 'LOCKED MENU'
[ ! -e "$copy" ] || fail "the stale copy $copy was not removed at the next login"
key X
wait_for 'SESSION ENDED 0'

# 11. A dangling login.conf and a drive another user made first refuse the login.
joined_screen() { t capture-pane -p -J -t "$SESSION"; }  # the lines the terminal wrapped, whole
ln -s "$WORK/gone.conf" "$WORK/dangling.conf"
log_in three dangling
wait_for 'SESSION ENDED 1'
joined_screen | grep -qF "$WORK/dangling.conf is a link that leads nowhere" ||
  fail "the dangling login.conf was not named"
foreign="$WORK/foreign"
mkdir -p "$foreign"
printf 'touch %s/by-foreign\r\n' "$shared" >"$foreign/AUTOEXEC.BAT"
chown -R nobody: "$foreign" && chmod 777 "$foreign"
printf '%s\n' "drive = $foreign" 'prompt = no' >"$WORK/foreign.conf"
log_in three foreign
wait_for 'SESSION ENDED 1'
joined_screen | grep -qF "drive C: refused: $foreign belongs to another user" ||
  fail "the foreign drive was not refused"
[ ! -e "$shared/by-foreign" ] || fail "the foreign drive's AUTOEXEC.BAT ran"

# 12. --check-login names each weakness of a weak set-up, and the guide's recipe has none.
printf '%s\n' 'prompt = yes' 'setup = yes' >"$WORK/weak.conf"
touch "$HOME_DIR/.pam_environment" && chown "$USER_NAME:" "$HOME_DIR/.pam_environment"
report=$("$prefix/bin/talvero-shell" --check-login "$USER_NAME" --config "$WORK/weak.conf") &&
  fail "--check-login found nothing weak in: $report"
for weakness in "weakness: prompt = yes" "weakness: setup = yes" "weakness: no template" \
  "weakness: $HOME_DIR can be written by $USER_NAME" \
  "weakness: $HOME_DIR/.pam_environment can be changed by $USER_NAME" \
  "weakness: /etc/pam.d/su reads the user's ~/.pam_environment"; do
  grep -qF -- "$weakness" <<<"$report" || fail "--check-login did not name: $weakness (it said: $report)"
done
# The recipe of docs/administrators.md, in this test's /etc, with this test's template.
chown root: "$HOME_DIR" && chmod 755 "$HOME_DIR" && rm -f "$HOME_DIR/.pam_environment"
sed "s|^# template = .*|template = $template|" "$(dirname "$0")/../../docs/examples/login.conf" >"$WORK/recipe.conf"
sed -i 's/ user_readenv=1//' /etc/pam.d/*
echo "$USER_NAME" >>/etc/at.deny
echo "$USER_NAME" >>/etc/cron.deny
mkdir -p /etc/systemd/logind.conf.d
printf '[Login]\nKillUserProcesses=yes\n' >/etc/systemd/logind.conf.d/kiosk.conf
report=$("$prefix/bin/talvero-shell" --check-login "$USER_NAME" --config "$WORK/recipe.conf") ||
  fail "the guide's recipe has weaknesses: $report"
grep -qx "The login of $USER_NAME: no weakness found" <<<"$report" || fail "the report was: $report"
echo "ok"
