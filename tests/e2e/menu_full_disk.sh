#!/usr/bin/env bash
# The menu program on a disk that cannot take PROCESSI.BAT: a small disk of its own, first full,
# then read-only. Either way a selection shows "Error" and the menu stays, with no command in
# PROCESSI.BAT; once the disk takes the file again, the same key writes the selection and ends.
# Needs root for the disk (a tmpfs mount); says SKIP elsewhere.
# Gets the folder of the built programs as $1.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
source "$(dirname "$0")/tmux_common.bash" "$1" menu-full-disk
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"

DISK="$WORK/disk"
mkdir -p "$DISK"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: only root can mount the small disk"; exit 77; }
mount -t tmpfs -o size=256k,mode=0755 talvero-full-disk "$DISK" 2>/dev/null ||
  { echo "SKIP: a tmpfs cannot be mounted here"; exit 77; }
trap 'umount "$DISK" 2>/dev/null || umount -l "$DISK" 2>/dev/null; cleanup' EXIT

printf '%s\r\n' ' 7 0 0 15 "DISK"' ' 5 "2 - Spreadsheet"' ' 0 "CD \LOTUS"' ' 0 "123"' \
  ' 99  0 2 14 "Go: "' >"$DISK/talvero.dat"
printf 'OLD\r\n\032' >"$DISK/PROCESSI.BAT"
SESSION=disk
t -f "$WORK/tmux.conf" new-session -d -s "$SESSION" -x 80 -y 25 \
  "cd '$DISK' && '$BIN/talvero'; echo MENU ENDED \$?; sleep 600"

no_command() {
  [ ! -e "$DISK/PROCESSI.BAT" ] || [ "$(od -An -c <"$DISK/PROCESSI.BAT")" = "$(printf '\032' | od -An -c)" ] ||
    fail "PROCESSI.BAT holds $(od -An -c <"$DISK/PROCESSI.BAT")"
}

# selection_refused WHAT: the key shows the error mark and leaves the menu on the screen. The mark
# stays on the screen afterwards, so the wait covers the mark's pause, during which keys typed
# are dropped.
selection_refused() {
  t send-keys -t "$SESSION" -l 2
  wait_for "Error"
  sleep 1.5
  screen | grep -qF "MENU ENDED" && fail "the menu ended on a $1 disk"
  expect_text 5 30 "2 - Spreadsheet"
  wait_for "Go: "
  no_command
  [ -z "$(find "$DISK" -name '.talvero-*')" ] || fail "a temporary file was left on the $1 disk"
}

wait_for "Go: "
no_command
# Filled only now: the start has emptied PROCESSI.BAT, whose old bytes gave back their room.
dd if=/dev/zero of="$DISK/FILLER" bs=4k 2>/dev/null || true
selection_refused full
rm -f "$DISK/FILLER"
mount -o remount,ro "$DISK" || fail "the small disk cannot be made read-only"
! touch "$DISK/probe" 2>/dev/null || fail "the small disk still takes files"
selection_refused read-only
mount -o remount,rw "$DISK"
t send-keys -t "$SESSION" -l 2
wait_for "MENU ENDED 0"
[ "$(od -An -c <"$DISK/PROCESSI.BAT")" = "$(printf 'CD \\LOTUS\r\n123\r\n\032' | od -An -c)" ] ||
  fail "PROCESSI.BAT holds $(od -An -c <"$DISK/PROCESSI.BAT")"
echo "menu on a full and a read-only disk: ok"
