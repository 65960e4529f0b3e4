#!/usr/bin/env bash
# How the programs end. A damaged menu data file ends the menu program with exit status 1 on a
# cleared screen that says which record is damaged and what to do, leaving PROCESSI.BAT without a
# command. The setup program with its three files linked to /dev/zero starts at once (a device is no file) and a termination signal or a hang-up ends it at once; the
# menu program has emptied PROCESSI.BAT before it shows the menu, so that even SIGKILL leaves no
# old selection for MENU.BAT to run. Reading a very large data file does not hold off the signals.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
source "$(dirname "$0")/tmux_common.bash" "$1" programs-ending
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"

# start NAME PROGRAM: runs the program in the folder $WORK/NAME in an 80 x 25 session NAME; after
# it the pane shows "ENDED <status>".
start() {
  SESSION=$1
  t -f "$WORK/tmux.conf" new-session -d -s "$1" -x 80 -y 25 \
    "cd '$WORK/$1' && '$BIN/$2'; echo ENDED \$?; sleep 600"
}
program_pid() { pgrep -P "$(t display-message -p -t "$SESSION" '#{pane_pid}')" -x "$1" | head -n 1; }
# Waits at most 5 s for the process to end (after SIGKILL the terminal keeps the program's modes,
# so what the pane shows then is not to be relied on): a program that went on reading would take
# far longer.
wait_ended() { wait_exited "$1" "process $1 still runs 5 s after the signal" 5; }
program_runs() { [ -n "$(program_pid "$1")" ]; }
reads_data() { [ -n "$(find "/proc/$1/fd" -lname "$2" 2>/dev/null)" ]; }
no_command() {
  [ "$(od -An -c <"$1")" = "$(printf '\032' | od -An -c)" ] || fail "$1 holds $(od -An -c <"$1")"
}

for signal in TERM HUP; do
  mkdir -p "$WORK/setup-$signal"
  for name in TALVERO.DAT MENU.BAT AUTOEXEC.BAT; do ln -s /dev/zero "$WORK/setup-$signal/$name"; done
  start "setup-$signal" talveros
  wait_for 'Press any key to continue'
  pid=$(program_pid talveros)
  [ -n "$pid" ] || fail "talveros is not running"
  kill -"$signal" "$pid"
  wait_ended "$pid"
  wait_for 'ENDED'
done

# A data file of 100 GB (sparse, all NUL bytes) takes long to read: a termination signal or a
# hang-up still ends either program while it reads.
for case in "talvero TERM" "talveros HUP"; do
  set -- $case
  mkdir -p "$WORK/large-$1"
  truncate -s 100G "$WORK/large-$1/TALVERO.DAT"
  start "large-$1" "$1"
  wait_until 30 "$1 is not running" program_runs "$1"
  pid=$(program_pid "$1")
  # The signal comes while the program reads the file.
  wait_until 30 "$1 never opened its data file" reads_data "$pid" "$WORK/large-$1/TALVERO.DAT"
  kill -"$2" "$pid"
  wait_ended "$pid"
  wait_for 'ENDED'
done

mkdir -p "$WORK/menu"
printf ' 11 0 0 10 "T"\r\n 5 "2 - Again"\r\n 0 "ECHO old"\r\n 0 "MENU"\r\n 99  0 2 14 "P: "\r\n\032' \
  >"$WORK/menu/TALVERO.DAT"
for signal in KILL TERM HUP; do
  printf 'ECHO old\r\nMENU\r\n\032' >"$WORK/menu/PROCESSI.BAT"
  start menu talvero
  wait_for '2 - Again'
  no_command "$WORK/menu/PROCESSI.BAT"
  pid=$(program_pid talvero)
  [ -n "$pid" ] || fail "talvero is not running"
  kill -"$signal" "$pid"
  wait_ended "$pid"
  no_command "$WORK/menu/PROCESSI.BAT"
  t kill-session -t menu
done
mkdir -p "$WORK/damaged"
printf ' 11 0 0 10 "T"\r\n 5 "2 - Again"\r\n' >"$WORK/damaged/TALVERO.DAT"
printf 'ECHO old\r\nMENU\r\n\032' >"$WORK/damaged/PROCESSI.BAT"
start damaged talvero
wait_for 'ENDED 1'
wait_for 'TALVERO.DAT is damaged at record 3 (Input past end in line 1020)'
[ "$(screen_row 2)" = "Run TALVEROS to make a new menu" ] || fail "the second row is not the advice"
screen | grep -qF $'\u2550' && fail "the menu's frame is still on the screen"
no_command "$WORK/damaged/PROCESSI.BAT"
echo "ok"
