#!/usr/bin/env bash
# A login session (talvero-shell -l) needs no user of its own to be tried: the first login makes
# ~/TALVERO with the demo menu and runs its AUTOEXEC.BAT; an administrator's template is copied
# whole, links kept. Ctrl+Z never stops the session (a program stopped by it goes on at once),
# Ctrl+C and Ctrl+\ stop only the program; with "prompt = no" ending the batch job ends the
# session; EXIT and a hang-up leave no process behind, not even one started in the background or
# one that ignores hang-ups.
source "$(dirname "$0")/shell_common.bash"

HOME_DIR="$WORK/home"
# Commands of this run only, so that nothing another run left can be taken for them.
LONG="sleep 9$(($$ % 1000))7"
LEFT="sleep 9$(($$ % 1000))6"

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

# The state letter of the process running exactly the command line.
state_of() { ps -o stat= -p "$(pgrep -f -x -- "$1" | head -n 1)" | cut -c1; }

# Answers "Terminate batch job (Y/N)?" with one key (and Enter where the answer takes a line).
answer() {
  type_text "$1"
  sleep 0.3
  if screen | grep -v '^ *$' | tail -n 1 | grep -qF "(Y/N)? $1"; then press Enter; fi
}

gone() {  # gone COMMAND-LINE WHAT: waits until no process runs the command line
  local waited=0
  while pgrep -f -x -- "$1" >/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 40 ] || fail "$2: '$1' is still running"
  done
}

# The first login: the demo menu in a folder that did not exist, nor its parent.
printf '# the default place\ndrive = ~/TALVERO\n' >"$WORK/first.conf"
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
sleep 0.5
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
  ' 5 "S - Sleep"' " 0 \"trap '' HUP; $LONG\"" ' 0 "MENU"' \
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
type_text 'S'
wait_for_process "$LONG"
press C-z
sleep 0.5
[ "$(state_of "$LONG")" != T ] || fail "Ctrl+Z left the program stopped"
[ "$(ps -o stat= -p "$(shell_pid)" | cut -c1)" != T ] || fail "Ctrl+Z stopped the login shell"
press 'C-\'
wait_for 'Terminate batch job (Y/N)?'
answer n
wait_for 'KIOSK MENU'
gone "$LONG" "Ctrl+\\"

# A program started in the background is hung up when the session ends.
type_text 'B'
wait_for_process "$LEFT"
wait_for 'KIOSK MENU'
type_text 'X'
wait_for 'SHELL ENDED 0'
gone "$LEFT" "EXIT"

# With prompt = no, ending the batch job ends the session instead of showing the prompt.
start_login "$WORK/kiosk.conf"
wait_for 'KIOSK MENU'
type_text 'S'
wait_for_process "$LONG"
press C-c
wait_for 'Terminate batch job (Y/N)?'
answer y
wait_for 'SHELL ENDED 0'

# A hang-up ends the session, its program (which ignores hang-ups) and what it left running.
start_login "$WORK/kiosk.conf"
wait_for 'KIOSK MENU'
type_text 'B'
wait_for_process "$LEFT"
wait_for 'KIOSK MENU'
type_text 'S'
wait_for_process "$LONG"
t kill-session -t main
gone "$LONG" "the hang-up"
gone "$LEFT" "the hang-up"
pgrep -f -- "--config $WORK/kiosk.conf" >/dev/null && fail "the login shell outlived the hang-up"
echo "ok"
