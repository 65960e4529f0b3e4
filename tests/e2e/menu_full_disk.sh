#!/usr/bin/env bash
# The menu cycle on a disk that cannot take PROCESSI.BAT: a small disk of its own, first full,
# then read-only. Either way the selection R shows the error mark with the reason under the
# prompt, then the menu program ends as after a selection, with no command in PROCESSI.BAT: the
# screen is cleared, one line says why, and the shell stands at C>. Once the disk takes the file
# again, MENU and the same key run the selection.
# Needs root for the disk (a tmpfs mount); says SKIP elsewhere.
# Gets the folder of the built programs as $1.
source "$(dirname "$0")/shell_common.bash"

[ "$(id -u)" -eq 0 ] || { echo "SKIP: only root can mount the small disk"; exit 77; }
mount -t tmpfs -o size=256k,mode=0755 talvero-full-disk "$DRIVE" 2>/dev/null ||
  { echo "SKIP: a tmpfs cannot be mounted here"; exit 77; }
trap 'umount "$DRIVE" 2>/dev/null || umount -l "$DRIVE" 2>/dev/null; cleanup' EXIT

write_menu_data 'DISK' ' 5 "2 - Spreadsheet"' ' 0 "CD \LOTUS"' ' 0 "MENU"' \
  ' 7 "R - Return to DOS"' ' 0 "REM back at the prompt"'
printf 'TALVERO\r\nProcessing your selection . . .\r\n\032' >"$DRIVE/MENU.BAT"
printf 'MENU\r\n\032' >"$DRIVE/AUTOEXEC.BAT"
printf 'OLD\r\n\032' >"$DRIVE/PROCESSI.BAT"

no_command() {
  [ ! -e "$DRIVE/PROCESSI.BAT" ] || [ "$(od -An -c <"$DRIVE/PROCESSI.BAT")" = "$(printf '\032' | od -An -c)" ] ||
    fail "PROCESSI.BAT holds $(od -An -c <"$DRIVE/PROCESSI.BAT")"
}

# ends_at_prompt WHY: R shows the reason in the menu, then the shell's prompt stands below the one
# line that says why, on the cleared screen.
ends_at_prompt() {
  local line="PROCESSI.BAT cannot be written: $1"
  type_text R
  wait_for "$line"
  wait_for_prompt
  [ "$(screen_row 1)" = "$line" ] || fail "the first row is not: $line"
  screen | grep -qF "Please enter your selection" && fail "the menu is still on the screen"
  no_command
  [ -z "$(find "$DRIVE" -name '.talvero-*')" ] || fail "a temporary file was left on the disk"
}

start_shell
wait_for 'Please enter your selection:' 15
wait_for 'R - Return to DOS'
no_command
# Filled only now: the start has emptied PROCESSI.BAT, whose old bytes gave back their room.
dd if=/dev/zero of="$DRIVE/FILLER" bs=4k 2>/dev/null || true
ends_at_prompt "the disk is full"
rm -f "$DRIVE/FILLER"

type_line CLS
wait_gone "cannot be written"
type_line MENU
wait_for 'R - Return to DOS' 15
mount -o remount,ro "$DRIVE" || fail "the small disk cannot be made read-only"
! touch "$DRIVE/probe" 2>/dev/null || fail "the small disk still takes files"
ends_at_prompt "the folder is read-only"

mount -o remount,rw "$DRIVE"
type_line MENU
wait_for 'R - Return to DOS' 15
type_text R
wait_for 'C>REM back at the prompt'
type_line EXIT
wait_for 'SHELL ENDED 0'
echo "menu cycle on a full and a read-only disk: ok"
