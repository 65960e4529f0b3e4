#!/usr/bin/env bash
# Under a file-size limit (ulimit -f) a file that would grow past it is a full disk: ">", ">>" and
# COPY say "Insufficient disk space" and leave the old file whole, with nothing beside it; the
# menu program's selection ends with the reason instead of the program; the setup program's save
# says that the file was not saved, and the terminal is as it was afterwards. None of them dies
# by SIGXFSZ. Gets the folder of the built programs as $1.
source "$(dirname "$0")/shell_common.bash"

# The shell's own writes, each line by itself.
awk 'BEGIN { for (i = 0; i < 2000; i++) printf "line %04d of a file larger than the limit\r\n", i }' \
  >"$DRIVE/BIG.TXT"
for line in 'TYPE BIG.TXT > OLD.TXT' 'TYPE BIG.TXT >> OLD.TXT' 'COPY /Y BIG.TXT OLD.TXT'; do
  printf 'old\r\n\032' >"$DRIVE/OLD.TXT"
  status=0
  output=$(cd "$DRIVE" && ulimit -f 4 && "$BIN/talvero-shell" -c "$line" 2>&1) || status=$?
  [ "$status" -ne $((128 + 25)) ] || fail "$line: the shell died by SIGXFSZ"
  grep -qF 'Insufficient disk space' <<<"$output" || fail "$line: the shell said: $output"
  [ "$(od -An -c <"$DRIVE/OLD.TXT")" = "$(printf 'old\r\n\032' | od -An -c)" ] ||
    fail "$line: OLD.TXT holds $(stat -c %s "$DRIVE/OLD.TXT") bytes"
  [ "$(ls -A "$DRIVE")" = "$(printf 'BIG.TXT\nOLD.TXT')" ] || fail "$line: the drive holds $(ls -A "$DRIVE")"
done
rm "$DRIVE/BIG.TXT" "$DRIVE/OLD.TXT"

# The shell in tmux under the limit, as start_shell starts it.
start_limited_shell() {
  printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"
  {
    echo 'export LANG=C.UTF-8 LC_ALL=C.UTF-8'
    printf 'cd %q || exit 1\n' "$DRIVE"
    echo 'stty -a >"$0.before"'
    printf '(ulimit -f %s && exec %q)\n' "$1" "$BIN/talvero-shell"
    echo 'echo "SHELL ENDED $?"'
    echo 'stty -a >"$0.after"'
    echo 'sleep 600'
  } >"$WORK/run.sh"
  t -f "$WORK/tmux.conf" new-session -d -s main -x 80 -y 25 "bash '$WORK/run.sh'"
}

# A selection: no file can grow at all, so PROCESSI.BAT takes no command.
write_menu_data 'LIMIT' ' 7 "R - Return to DOS"' ' 0 "REM back at the prompt"'
printf 'TALVERO\r\nProcessing your selection . . .\r\n\032' >"$DRIVE/MENU.BAT"
printf 'MENU\r\n\032' >"$DRIVE/AUTOEXEC.BAT"
start_limited_shell 0
wait_for 'R - Return to DOS' 15
type_text R
wait_for 'PROCESSI.BAT cannot be written: the disk is full'
wait_for_prompt
[ ! -s "$DRIVE/PROCESSI.BAT" ] || fail "PROCESSI.BAT holds $(od -An -c <"$DRIVE/PROCESSI.BAT")"
type_line EXIT
wait_for 'SHELL ENDED 0'
[ -z "$(find "$DRIVE" -name '.talvero-*')" ] || fail "a temporary file was left"
t kill-server

# A save of the setup program, with the same limit.
rm -f "$DRIVE"/*
"$BIN/talvero-demo" --sample "$DRIVE" >/dev/null
rm -f "$DRIVE/AUTOEXEC.BAT"
cp "$DRIVE/TALVERO.DAT" "$WORK/talvero.dat"
start_limited_shell 0
wait_for 'C>'
type_line 'talveros'
wait_for 'Press any key to continue' 15
type_text ' '
wait_for '9 - End'
type_text '2'
wait_for 'Enter menu title,'
type_text 'NEW TITLE'
for _ in $(seq 21); do press Enter; done  # the title, the 19 rows and the prompt
wait_for '9 - End'
type_text '8'
wait_for 'SAVE TALVERO INFORMATION'
type_text '1'
wait_for 'TALVERO.dat not saved: Disk full'
type_text '9'
wait_for '9 - End'
type_text '9'
wait_for 'Do you need to save your changes (y/n)?'
type_text 'n'
wait_for 'C>'
cmp -s "$WORK/talvero.dat" "$DRIVE/TALVERO.DAT" || fail "TALVERO.DAT changed"
[ -z "$(find "$DRIVE" -name '.talvero-*')" ] || fail "a temporary file was left"
type_line EXIT
wait_for 'SHELL ENDED 0'
waited=0
until [ -s "$WORK/run.sh.after" ]; do
  sleep 0.1
  waited=$((waited + 1))
  [ "$waited" -lt 100 ] || fail "the terminal's settings were never read after the shell"
done
cmp -s "$WORK/run.sh.before" "$WORK/run.sh.after" ||
  fail "the terminal's settings changed: $(diff "$WORK/run.sh.before" "$WORK/run.sh.after" | tr '\n' ' ')"
echo "writes past a file-size limit: ok"
