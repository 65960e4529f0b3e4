#!/usr/bin/env bash
# Every program answers its command line the same way: -h and --help show the same help, which
# begins with the usage line, and --version the program's name and version, without starting (no
# terminal needed, no file touched); a command line refused gets the usage line as the last line
# on standard error (the programs that take arguments say first what is wrong) and exit status 2.
# The menu and setup programs take no arguments and never repeat one; an argument leaves the files
# as they are too: PROCESSI.BAT keeps its commands, since only a run that starts the menu empties
# it.
source "$(dirname "$0")/tmux_common.bash" "$1" programs-arguments
cd "$WORK"
printf 'OLD\r\n\032' >PROCESSI.BAT

# check PROGRAM USAGE-LINE REASON-LINES BAD-COMMAND-LINE...
check() {
  local program=$1 usage=$2 reasons=$3 args out status
  shift 3
  out=$("$BIN/$program" --version </dev/null) || fail "$program --version ended with $?"
  [ "$out" = "$program 1.0.0" ] || fail "$program --version printed: $out"
  for args in -h --help; do
    out=$("$BIN/$program" "$args" </dev/null) || fail "$program $args ended with $?"
    [ "$(printf '%s\n' "$out" | head -n 1)" = "$usage" ] ||
      fail "$program $args begins: $(printf '%s\n' "$out" | head -n 1)"
    printf '%s\n' "$out" | grep -qE -- '^  -h, --help +show this text and end$' || fail "$program $args: $out"
  done
  for args in "$@"; do
    status=0
    # shellcheck disable=SC2086
    "$BIN/$program" $args </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" -eq 2 ] || fail "$program $args ended with $status"
    [ ! -s "$WORK/out" ] || fail "$program $args wrote to standard output"
    [ "$(tail -n 1 "$WORK/err")" = "$usage" ] || fail "$program $args wrote: $(cat "$WORK/err")"
    [ "$(wc -l <"$WORK/err")" -eq $((reasons + 1)) ] || fail "$program $args wrote: $(cat "$WORK/err")"
    [ "$reasons" -eq 0 ] || grep -q "^$program: " "$WORK/err" || fail "$program $args wrote: $(cat "$WORK/err")"
  done
}
check talvero 'Usage: talvero [-h | --help | --version]' 0 -x FOLDER '--help --version' -- -help '-h -h'
check talveros 'Usage: talveros [-h | --help | --version]' 0 -x FOLDER '--help --version' -- -help
check talvero-demo 'Usage: talvero-demo [--sample | --login | --locked] FOLDER' 1 -x '' 'one two' '--sample'
check talvero-shell 'Usage: talvero-shell [-c LINE | -l [--config FILE] | --check-login USER [--config FILE]]' 1 -x -c FOLDER '--config x'
if [ -x "$BIN/talvero-window" ]; then
  check talvero-window \
    'Usage: talvero-window [--fullscreen] [--scale N] [--font FILE] [-- COMMAND...]' 1 \
    -x '--scale 0' '--scale' -- FOLDER
fi
[ "$(ls -A "$WORK" | sort | tr '\n' ' ')" = "PROCESSI.BAT err out state " ] ||
  [ "$(ls -A "$WORK" | sort | tr '\n' ' ')" = "PROCESSI.BAT err out " ] ||
  fail "files were made: $(ls -A "$WORK")"
printf 'OLD\r\n\032' | cmp -s - PROCESSI.BAT || fail "PROCESSI.BAT changed: $(od -c PROCESSI.BAT)"
echo "ok"
