#!/usr/bin/env bash
# ">" and ">>" over a large file, ended by SIGINT, SIGTERM, SIGHUP or SIGKILL at a moment chosen at
# random: the file is the old one, or the whole new one once the command has ended, never part of
# either, and no temporary file stays (after SIGKILL, none once a shell starts in the drive again).
# The command is FIND with its output redirected, its input the shell's own from a FIFO that the
# test feeds line by line: each signal comes when the file being written holds the old bytes
# (">>") and a chosen number of new lines. Gets the folder of the built programs as $1.
source "$(dirname "$0")/tmux_common.bash"

DRIVE="$WORK/drive"
mkdir -p "$DRIVE"
awk 'BEGIN { for (i = 0; i < 60000; i++) printf "line %06d of the old file, which must stay whole\r\n", i }' \
  >"$WORK/old"
OLD_SIZE=$(stat -c %s "$WORK/old")

temporaries() { find "$DRIVE" -name '.talvero-*' | wc -l; }

# The size of the one temporary file, or -1 while there is none.
temporary_size() {
  local found
  found=$(find "$DRIVE" -name '.talvero-*' -printf '%s\n' | head -n 1)
  echo "${found:--1}"
}

# run_case SIGNAL REDIRECT LINES: the command, LINES lines, then SIGNAL once they are in the file
# (SIGNAL "none": the end of the input instead, and the command ends whole).
run_case() {
  local signal=$1 redirect=$2 lines=$3 what="$1 during FIND \"new\" $2 OLD.TXT after $3 lines"
  cp "$WORK/old" "$DRIVE/OLD.TXT"
  rm -f "$WORK/in" "$WORK/new"
  mkfifo "$WORK/in"
  (cd "$DRIVE" && exec "$BIN/talvero-shell" <"$WORK/in" >"$WORK/out" 2>&1) &
  local pid=$! sent=0 line i waited=0
  exec 3>"$WORK/in"
  printf 'FIND "new" %s OLD.TXT\r\n' "$redirect" >&3
  for ((i = 0; i < lines; i++)); do
    line="new line $i of the output, written while a signal may come"
    printf '%s\r\n' "$line" >&3
    printf '%s\r\n' "$line" >>"$WORK/new"
    sent=$((sent + ${#line} + 2))
  done
  if [ "$signal" = none ]; then
    touch "$WORK/new"
    exec 3>&-
    { wait "$pid"; } 2>/dev/null || fail "$what: the shell ended with $?"
    if [ "$redirect" = '>' ]; then
      cmp -s "$WORK/new" "$DRIVE/OLD.TXT" || fail "$what: the new file is not whole"
    else
      cmp -s <(cat "$WORK/old" "$WORK/new") "$DRIVE/OLD.TXT" || fail "$what: the append is not whole"
    fi
  else
    # The moment: the file being written holds everything sent.
    local want=$sent
    [ "$redirect" = '>' ] || want=$((OLD_SIZE + sent))
    until [ "$(temporary_size)" -ge "$want" ]; do
      sleep 0.02
      waited=$((waited + 1))
      [ "$waited" -lt 1000 ] || fail "$what: the file being written never held the $want bytes"
    done
    kill -s "$signal" "$pid"
    [ "$signal" != INT ] || printf 'EXIT\r\n' >&3 2>/dev/null || true
    exec 3>&-
    { wait "$pid"; } 2>/dev/null || true
    cmp -s "$WORK/old" "$DRIVE/OLD.TXT" || fail "$what: OLD.TXT is not the old file ($(stat -c %s "$DRIVE/OLD.TXT") bytes)"
  fi
  if [ "$signal" = KILL ]; then
    [ "$(temporaries)" -eq 1 ] || fail "$what: $(temporaries) temporary files after SIGKILL"
    (cd "$DRIVE" && "$BIN/talvero-shell" -c REM) || fail "$what: the next shell did not start"
  fi
  [ "$(temporaries)" -eq 0 ] || fail "$what: a temporary file was left: $(find "$DRIVE" -name '.talvero-*')"
  [ "$(ls "$DRIVE")" = OLD.TXT ] || fail "$what: the drive holds $(ls "$DRIVE")"
}

for redirect in '>' '>>'; do
  run_case none "$redirect" 7
  for signal in INT TERM HUP KILL; do
    # At the start (">>": with the old bytes copied) and after a number of lines chosen at random.
    run_case "$signal" "$redirect" 0
    run_case "$signal" "$redirect" $((1 + RANDOM % 40))
  done
done
echo "> and >> ended by signals: ok"
