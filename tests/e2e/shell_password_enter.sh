#!/usr/bin/env bash
# A six-letter password ends its question by itself, yet a user who types Enter after it, as one
# does, means that Enter for the question: it must not reach the selection's first command, a
# PAUSE here. The key after PAUSE goes to a host command that records the one key it reads: the
# first key typed after the Enter must end PAUSE, so the host command gets the second.
source "$(dirname "$0")/shell_common.bash"

KEYCAP="$WORK/keycap"
cat >"$KEYCAP" <<SCRIPT
#!/bin/sh
stty -icanon -echo min 1
dd bs=1 count=1 of="$WORK/key.txt" 2>/dev/null
stty sane
SCRIPT
chmod 755 "$KEYCAP"
write_menu_data 'PASSWORD' ' 5 "S - Six letters"' ' 0 "PAUSE"' " 0 \"$KEYCAP\"" ' 0 "MENU"' \
  ' 1 "SIXSIX"'
"$BIN/talvero-demo" "$DRIVE" >/dev/null

start_shell
wait_for 'Please enter your selection:' 15
wait_for 'S - Six letters'
type_text 'ssixsix'
# At a person's pace: the Enter comes a moment after the sixth letter.
sleep 0.3
press Enter
wait_for 'Press any key to continue' 15
type_text x
for _ in $(seq 100); do
  [ -s "$WORK/key.txt" ] || pgrep -f -x -- "/bin/sh $KEYCAP" >/dev/null && break
  sleep 0.1
done
[ ! -s "$WORK/key.txt" ] || fail "the Enter after the password ended PAUSE (the next program got $(od -An -c <"$WORK/key.txt"))"
pgrep -f -x -- "/bin/sh $KEYCAP" >/dev/null || fail "x did not end PAUSE"
type_text y
for _ in $(seq 100); do [ -s "$WORK/key.txt" ] && break; sleep 0.1; done
[ "$(cat "$WORK/key.txt" 2>/dev/null)" = y ] || fail "the program after PAUSE did not get y"
wait_for 'Please enter your selection:' 15
echo "an Enter after a six-letter password: ok"
