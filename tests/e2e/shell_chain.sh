#!/usr/bin/env bash
# Batch files in the real shell: a batch file started from a batch file takes its place (the first
# one does not go on), a long chain does not pile up, a command name counts by its first eight
# letters, and ECHO OFF and "@" keep lines from being echoed.
source "$(dirname "$0")/shell_common.bash"

printf 'ECHO first\r\nsecondfile\r\nECHO never after the chain\r\n\032' >"$DRIVE/FIRST.BAT"
printf 'ECHO second\n' >"$DRIVE/secondfi.bat"
# LOOP.BAT runs itself again 300 times through STEP.BAT, which a host command rewrites.
cat >"$DRIVE/step.sh" <<'STEP'
n=$(( $(cat COUNT 2>/dev/null || echo 0) + 1 ))
echo "$n" >COUNT
if [ "$n" -lt 300 ]; then printf '@LOOP\r\n' >STEP.BAT; else printf '@ECHO chain ended at %s\r\n' "$n" >STEP.BAT; fi
STEP
printf '@ECHO OFF\r\nsh step.sh\r\nSTEP\r\nECHO never after STEP\r\n' >"$DRIVE/LOOP.BAT"

start_shell
wait_for "C>"
type_line 'FIRST'
wait_for 'second'
screen | grep -qxF 'C>secondfile' || fail "the chaining line is echoed"
screen | grep -qF 'never' && fail "FIRST.BAT went on after the chain"

type_line 'loop'
wait_for 'chain ended at 300' 60
screen | grep -qF 'never' && fail "LOOP.BAT went on after the chain"
screen | grep -qF 'C>sh step.sh' && fail "ECHO OFF did not hold through the chain"
# ECHO OFF ended with the batch files: the prompt is back.
type_line 'ECHO back'
wait_for 'C>ECHO back'

# Only the shell is left: no process of the chain stays behind.
shell=$(shell_pid)
[ -n "$shell" ] || fail "the shell is not running"
[ -z "$(pgrep -P "$shell" || true)" ] || fail "the shell still has children"
type_line 'EXIT'
wait_for 'SHELL ENDED 0'
echo "ok"
