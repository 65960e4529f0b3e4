#!/usr/bin/env bash
# cmake --install puts the programs and their man pages into a prefix; the installed shell finds
# the installed programs beside it and runs the cycle.
source "$(dirname "$0")/shell_common.bash"

prefix="$WORK/prefix"
cmake --install "$BIN/.." --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for program in talvero talveros talvero-shell talvero-demo; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not installed"
done
for page in talvero talveros talvero-shell; do
  page_file=$(find "$prefix" -name "$page.1" | head -n 1)
  [ -n "$page_file" ] || fail "no man page $page.1"
  grep -q '^\.SH FILES' "$page_file" || fail "$page.1 names no files"
  if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$page_file" 2>&1)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
done

BIN="$prefix/bin"
"$BIN/talvero-demo" --sample "$DRIVE" >/dev/null
start_shell
wait_for 'Please enter your selection:'
type_text 'R'
wait_for 'Bad command or file name'
type_line 'EXIT'
wait_for 'SHELL ENDED 0'
echo "ok"
