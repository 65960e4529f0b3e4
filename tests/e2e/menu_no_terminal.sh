#!/usr/bin/env bash
# The menu cycle without a terminal (ssh without one, cron, a script): after a selection whose
# commands end with MENU, `talvero-shell -c MENU </dev/null` runs TALVERO, which cannot start,
# and PROCESSI, which then holds no command, so the cycle stops at once instead of running the
# old selection again and again.
source "$(dirname "$0")/tmux_common.bash" "$1" menu-no-terminal
DRIVE="$WORK/drive"
mkdir -p "$DRIVE"
printf ' 11 0 0 10 "T"\r\n 5 "2 - Again"\r\n 0 "ECHO looping"\r\n 0 "MENU"\r\n 99  0 2 14 "P: "\r\n\032' \
  >"$DRIVE/TALVERO.DAT"
after_selection() { printf 'ECHO looping\r\nMENU\r\n\032' >"$DRIVE/PROCESSI.BAT"; }

# run_cycle: the cycle from MENU without a terminal, at most 10 s; its output in $WORK/out.
run_cycle() {
  local status=0
  (cd "$DRIVE" && timeout 10 "$BIN/talvero-shell" -c MENU </dev/null >"$WORK/out" 2>"$WORK/err") ||
    status=$?
  [ "$status" -ne 124 ] || fail "the cycle still ran after 10 s ($(wc -l <"$WORK/out") lines)"
  ! grep -q looping "$WORK/out" || fail "the old selection ran again: $(head -5 "$WORK/out")"
  [ "$(wc -l <"$WORK/out")" -le 4 ] || fail "the cycle printed $(wc -l <"$WORK/out") lines"
  [ "$(od -An -c <"$DRIVE/PROCESSI.BAT")" = "$(printf '\032' | od -An -c)" ] ||
    fail "PROCESSI.BAT holds $(od -An -c <"$DRIVE/PROCESSI.BAT")"
}

printf 'TALVERO\r\nPROCESSI\r\n\032' >"$DRIVE/MENU.BAT"
after_selection
run_cycle
grep -qF 'talvero: standard input and standard output must be a terminal' "$WORK/err" ||
  fail "the menu program did not say why it cannot start: $(cat "$WORK/err")"

echo "ok"
