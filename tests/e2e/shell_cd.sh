#!/usr/bin/env bash
# CD on drive C: in the real shell: DOS paths from the root and the current folder, names in any
# letter case, the folder shown as C:\LOTUS, host commands running in the current folder, and no
# path (nor a folder that links elsewhere) leading out of the drive root.
source "$(dirname "$0")/shell_common.bash"

mkdir -p "$DRIVE/lotus/Data" "$WORK/outside"
ln -s "$WORK/outside" "$DRIVE/OUT"
start_shell
wait_for "C>"

type_line 'CD \LOTUS'
type_line 'CD'
wait_for 'C:\LOTUS'
type_line 'pwd'
wait_for "$DRIVE/lotus"
type_line 'cd data'
type_line 'cd'
wait_for 'C:\LOTUS\DATA'
type_line 'CD ..\..'
type_line 'CHDIR'
wait_for 'C>CHDIR'
reached_root() { [ "$(screen | grep -A1 -xF 'C>CHDIR' | tail -n 1)" = 'C:\' ]; }
for _ in $(seq 50); do reached_root && break; sleep 0.1; done
reached_root || fail "CD ..\\.. did not reach the root"

type_line 'CLS'
wait_gone 'C>CHDIR'
for refused in 'CD ..' 'CD \..\..' 'CD /tmp' 'CD OUT' 'CD \NOWHERE'; do
  type_line "$refused"
done
type_line 'CD A:\'
type_line 'ECHO checked'
wait_for 'checked'
[ "$(count_lines 'Invalid directory')" -eq 5 ] || fail "every refused CD says Invalid directory"
[ "$(count_lines 'Invalid drive specification')" -eq 1 ] || fail "CD A:\\ is refused"
type_line 'pwd'
wait_for "$DRIVE"
[ "$(screen | grep -cF "$WORK/outside")" -eq 0 ] || fail "a CD left the drive root"

type_line 'EXIT'
wait_for 'SHELL ENDED 0'
echo "ok"
