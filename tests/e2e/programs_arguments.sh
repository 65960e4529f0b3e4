#!/usr/bin/env bash
# The menu and setup programs take no arguments: --help and --version are answered and the program
# does not start (no terminal needed, no file touched); anything else gets one usage line on
# standard error and exit status 2, and leaves the files as they are too: PROCESSI.BAT keeps its
# commands, since only a run that starts the menu empties it.
source "$(dirname "$0")/tmux_common.bash" "$1" programs-arguments
cd "$WORK"
printf 'OLD\r\n\032' >PROCESSI.BAT
for program in talvero talveros; do
  out=$("$BIN/$program" --version </dev/null) || fail "$program --version ended with $?"
  [ "$out" = "$program 1.0.0" ] || fail "$program --version printed: $out"
  out=$("$BIN/$program" --help </dev/null) || fail "$program --help ended with $?"
  [ "$(printf '%s\n' "$out" | head -n 1)" = "usage: $program [--help | --version]" ] ||
    fail "$program --help begins: $(printf '%s\n' "$out" | head -n 1)"
  printf '%s\n' "$out" | grep -qF -- '--version  show the version and end' || fail "$program --help"
  for args in '-h' '-x' 'FOLDER' '--help --version' '--'; do
    status=0
    # shellcheck disable=SC2086
    "$BIN/$program" $args </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" -eq 2 ] || fail "$program $args ended with $status"
    [ ! -s "$WORK/out" ] || fail "$program $args wrote to standard output"
    [ "$(cat "$WORK/err")" = "usage: $program [--help | --version]" ] ||
      fail "$program $args wrote: $(cat "$WORK/err")"
  done
done
[ "$(ls -A "$WORK" | sort | tr '\n' ' ')" = "PROCESSI.BAT err out state " ] ||
  [ "$(ls -A "$WORK" | sort | tr '\n' ' ')" = "PROCESSI.BAT err out " ] ||
  fail "files were made: $(ls -A "$WORK")"
printf 'OLD\r\n\032' | cmp -s - PROCESSI.BAT || fail "PROCESSI.BAT changed: $(od -c PROCESSI.BAT)"
echo "ok"
