#!/usr/bin/env bash
# A missing MENU.BAT: AUTOEXEC.BAT's MENU line (found in any letter case) is echoed and answered
# with "Bad command or file name", and the shell goes on to its prompt; -c runs one line and ends
# with its status.
source "$(dirname "$0")/shell_common.bash"

printf 'MENU\r\n\032' >"$DRIVE/autoexec.bat"
start_shell
wait_for 'Bad command or file name'
[ "$(screen | grep -m1 -n -xF 'C>MENU' | cut -d: -f1)" = 1 ] || fail "AUTOEXEC.BAT's line is echoed first"
[ "$(screen | sed -n 2p)" = 'Bad command or file name' ] || fail "MENU is answered as not found"
wait_for 'C>'
type_line 'Processing'
type_line 'ECHO alive'
wait_for 'alive'
[ "$(count_lines 'Bad command or file name')" -eq 2 ] || fail "a missing PROCESSI.BAT is not found either"
type_line 'EXIT'
wait_for 'SHELL ENDED 0'

# -c runs one line and ends with its status (1 after "Bad command or file name"); --version and
# --help answer without a drive.
status=0
out=$(cd "$DRIVE" && "$BIN/talvero-shell" -c MENU </dev/null) || status=$?
[ "$out" = 'Bad command or file name' ] || fail "-c MENU printed: $out"
[ "$status" -eq 1 ] || fail "-c MENU ended with status $status"
"$BIN/talvero-shell" --version | grep -qE '^talvero-shell [0-9]+\.[0-9]+' || fail "--version"
"$BIN/talvero-shell" --help | grep -qF -- '-c LINE' || fail "--help"
if "$BIN/talvero-shell" --bogus 2>/dev/null; then fail "an unknown option is refused"; fi
echo "ok"
