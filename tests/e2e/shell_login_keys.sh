#!/usr/bin/env bash
# A login session (talvero-shell -l) needs no user of its own to be tried: the first login makes
# ~/TALVERO with the demo menu and runs its AUTOEXEC.BAT; an administrator's template is copied
# whole, links kept. Ctrl+Z never stops the session (a program stopped by it goes on at once),
# Ctrl+C and Ctrl+\ stop only the program; with "prompt = no" ending the batch job ends the
# session; EXIT and a hang-up leave no process behind, not even one started in the background or
# one that ignores hang-ups.
source "$(dirname "$0")/shell_common.bash"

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

# Answers "Terminate batch job (Y/N)?" with one key (and Enter where the answer takes a line).
answer() {
  type_text "$1"
  sleep 0.3
  if screen | grep -v '^ *$' | tail -n 1 | grep -qF "(Y/N)? $1"; then press Enter; fi
}

# Shows or hides the menu's help box and waits until it has: the menu has read every key before.
toggle_help() {
  if screen | grep -qF 'Press F1 to Set Date'; then
    press Space
    wait_gone 'Press F1 to Set Date'
  else
    press Space
    wait_for 'Press F1 to Set Date'
  fi
}

# The first login: the demo menu in a folder that did not exist, nor its parent.
printf '# the default place, open\ndrive = ~/TALVERO\nprompt = yes\nsetup = yes\n' >"$WORK/first.conf"
start_login "$WORK/first.conf"
waited=0
until [ -f "$HOME_DIR/TALVERO/AUTOEXEC.BAT" ] || [ -f "$HOME_DIR/TALVERO/autoexec.bat" ]; do
  sleep 0.1
  waited=$((waited + 1))
  [ "$waited" -lt 100 ] || fail "the first login made no drive"
done
title=$(sed -n '1s/^[^"]*"\([^"]*\)".*/\1/p' "$HOME_DIR"/TALVERO/[Tt][Aa][Ll][Vv][Ee][Rr][Oo].[Dd][Aa][Tt])
title=$(echo "$title" | sed 's/^ *//; s/ *$//')
[ -n "$title" ] || fail "the demo menu has no title"
wait_for "$title"
ls -a "$HOME_DIR" | grep -q '\.new-' && fail "the first login left a half-made drive: $(ls -a "$HOME_DIR")"
menu=$(pgrep -P "$(shell_pid)" -x talvero) || fail "no menu program under the login shell"
press C-z
press 'C-\'
toggle_help
[ "$(ps -o stat= -p "$menu" | cut -c1)" != T ] || fail "Ctrl+Z left the menu program stopped"
[ "$(ps -o stat= -p "$(shell_pid)" | cut -c1)" != T ] || fail "Ctrl+Z stopped the login shell"
wait_for "$title"
# Out of the menu cycle to the prompt: Ctrl+Z there does nothing either.
kill -KILL "$menu"
# The menu program emptied PROCESSI.BAT at its start, so MENU.BAT's next line runs nothing.
wait_exited "$menu" "the killed menu program is still there"
sleep 0.3
press C-z
press 'C-\'
type_line 'ECHO still here'
wait_for 'C>ECHO still here'
wait_for_line() {  # a screen line that begins with the text
  local waited=0
  until screen | grep -q "^$1"; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 50 ] || fail "no line begins with: $1"
  done
}
wait_for_line 'still here'  # what the menu left stays on the rest of the line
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
