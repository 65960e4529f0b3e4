#!/usr/bin/env bash
# A login session (talvero-shell -l) needs no user of its own to be tried: the first login makes
# ~/TALVERO with the demo menu and runs its AUTOEXEC.BAT; an administrator's template is copied
# whole, links kept. Ctrl+Z never stops the session (a program stopped by it goes on at once),
# Ctrl+C and Ctrl+\ stop only the program; with "prompt = no" ending the batch job ends the
# session; EXIT and a hang-up leave no process behind, not even one started in the background or
# one that ignores hang-ups. Runs with an /etc/talvero of its own (needs root).
source "$(dirname "$0")/login_common.bash"

HOME_DIR="$WORK/home"
# Commands of this run only, found by the process ids they note: one that ignores hang-ups, one
# left running in the background.
LONG=$(sleeper long ignore-hup)
LEFT=$(sleeper left)

start_login() {  # start_login CONFIG
  printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"
  {
    printf 'export HOME=%q LANG=C.UTF-8 LC_ALL=C.UTF-8\n' "$HOME_DIR"
    echo 'cd /'
    printf '%q -l --config %q\n' "$BIN/talvero-shell" "$1"
    echo 'echo "SHELL ENDED $?"'
    echo 'sleep 600'
  } >"$WORK/login.sh"
  # The old session goes only once the new one is there: a server left without sessions ends, and
  # a new session asked of it while it ends is lost with it.
  local old=
  t rename-session -t main old 2>/dev/null && old=yes
  t -f "$WORK/tmux.conf" new-session -d -s main -x 80 -y 25 "bash '$WORK/login.sh'"
  [ -z "$old" ] || t kill-session -t old
}

# The state letter of the process.
state_of() { ps -o stat= -p "$1" | cut -c1; }
# Starts the sleeper NAME by the menu key and prints its process id.
choose_sleeper() {  # choose_sleeper KEY NAME
  rm -f "$WORK/$2.pid" "$WORK/$2.cont"
  type_text "$1"
  sleeper_pid "$2"
}

# Answers "Terminate batch job (Y/N)?" with one key and waits until the shell has taken it: the
# key shown after the question, or the question gone.
answered() { shows "(Y/N)? $1" || shows_not 'Terminate batch job (Y/N)?'; }
answer() {
  type_text "$1"
  wait_until 30 "the answer $1 was not taken" answered "$1"
}

# The first login: the demo menu in a folder that did not exist, nor its parent.
printf '# the default place, open\ndrive = ~/TALVERO\nprompt = yes\nsetup = yes\n' >"$WORK/first.conf"
start_login "$WORK/first.conf"
drive_made() { [ -f "$HOME_DIR/TALVERO/AUTOEXEC.BAT" ] || [ -f "$HOME_DIR/TALVERO/autoexec.bat" ]; }
wait_until 30 "the first login made no drive" drive_made
title=$(sed -n '1s/^[^"]*"\([^"]*\)".*/\1/p' "$HOME_DIR"/TALVERO/[Tt][Aa][Ll][Vv][Ee][Rr][Oo].[Dd][Aa][Tt])
title=$(echo "$title" | sed 's/^ *//; s/ *$//')
[ -n "$title" ] || fail "the demo menu has no title"
wait_for "$title"
ls -a "$HOME_DIR" | grep -q '\.new-' && fail "the first login left a half-made drive: $(ls -a "$HOME_DIR")"
menu=$(pgrep -P "$(shell_pid)" -x talvero) || fail "no menu program under the login shell"
# In the menu program Ctrl+\ is no signal but a key of no line, which shows the help box. After
# Ctrl+Z the menu program goes on reading keys: Space hides the box again.
press 'C-\'
wait_for 'Press F1 to Set Date'
press C-z
press Space
wait_gone 'Press F1 to Set Date'
waited_for 20 not_stopped "$menu" || fail "Ctrl+Z left the menu program stopped"
waited_for 20 not_stopped "$(shell_pid)" || fail "Ctrl+Z stopped the login shell"
wait_for "$title"
# Out of the menu cycle to the prompt: Ctrl+Z there does nothing either.
kill -KILL "$menu"
# The menu program emptied PROCESSI.BAT at its start, so MENU.BAT's next line runs nothing.
wait_exited "$menu" "the killed menu program is still there"
# The keys go to the prompt once it reads: a cleared screen with the bare prompt says it does.
type_line 'CLS'
wait_for_prompt
press C-z
press 'C-\'
type_line 'ECHO still here'
wait_for 'C>ECHO still here'
line_begins() { screen | grep -q "^$1"; }
wait_until 30 "no line begins with: still here" line_begins 'still here'
type_line 'EXIT'
wait_for 'SHELL ENDED 0'

# The administrator's template: copied whole, links as links.
ADMIN="$WORK/admin"
mkdir -p "$ADMIN/LOTUS"
DRIVE="$ADMIN" write_menu_data 'KIOSK MENU' \
  ' 5 "S - Sleep"' " 0 \"$LONG\"" ' 0 "MENU"' \
  ' 7 "B - Background"' " 0 \"$LEFT &\"" ' 0 "MENU"' \
  ' 9 "X - Exit"' ' 0 "EXIT"'
printf 'TALVERO\r\nPROCESSI\r\n' >"$ADMIN/MENU.BAT"
printf 'MENU\r\n' >"$ADMIN/AUTOEXEC.BAT"
printf 'worksheet\r\n' >"$ADMIN/LOTUS/SHEET.WK1"
chmod 444 "$ADMIN/MENU.BAT"
ln -s /nowhere/SHARED.TXT "$ADMIN/SHARED.TXT"
{
  echo "drive = $HOME_DIR/KIOSK/"
  echo "  template   =   $ADMIN"
  echo 'prompt = no'
} >"$WORK/kiosk.conf"
start_login "$WORK/kiosk.conf"
wait_for 'KIOSK MENU'
diff -r --no-dereference -x PROCESSI.BAT "$ADMIN" "$HOME_DIR/KIOSK" >/dev/null || fail "the drive is no copy of the template"
[ -w "$HOME_DIR/KIOSK/MENU.BAT" ] || fail "the copy of a read-only file cannot be changed by its user"

# Ctrl+Z while a program runs: it goes on at once. Ctrl+\ stops it; N goes on with the batch file.
long=$(choose_sleeper S long)
press C-z
wait_continued long
[ "$(state_of "$long")" != T ] || fail "Ctrl+Z left the program stopped"
[ "$(ps -o stat= -p "$(shell_pid)" | cut -c1)" != T ] || fail "Ctrl+Z stopped the login shell"
press 'C-\'
wait_for 'Terminate batch job (Y/N)?'
answer n
wait_for 'KIOSK MENU'
wait_ended "$long" "Ctrl+\\ left the program running"

# A program started in the background is hung up when the session ends.
left=$(choose_sleeper B left)
wait_for 'KIOSK MENU'
type_text 'X'
wait_for 'SHELL ENDED 0'
wait_ended "$left" "EXIT left the background program running"

# With prompt = no, ending the batch job ends the session instead of showing the prompt.
start_login "$WORK/kiosk.conf"
wait_for 'KIOSK MENU'
long=$(choose_sleeper S long)
press C-c
wait_for 'Terminate batch job (Y/N)?'
answer y
wait_for 'SHELL ENDED 0'

# A hang-up ends the session, its program (which ignores hang-ups) and what it left running.
start_login "$WORK/kiosk.conf"
wait_for 'KIOSK MENU'
left=$(choose_sleeper B left)
wait_for 'KIOSK MENU'
long=$(choose_sleeper S long)
shell=$(shell_pid)
t kill-session -t main
wait_ended "$long" "the hang-up left the program running"
wait_ended "$left" "the hang-up left the background program running"
wait_exited "$shell" "the login shell outlived the hang-up"
echo "ok"
