#!/usr/bin/env bash
# ./start prepares the folder it is given, taken from where it is called, and never replaces a
# user's file there (in any letter case, nor a link that leads nowhere). It runs against a copy of
# itself whose build folder holds the built demo tool and a stand-in shell, so nothing is built.
source "$(dirname "$0")/start_common.bash" "$@"
repo=$REPO
mkdir -p "$WORK/caller/mine"
printf '#!/bin/sh\nexit 0\n' >"$WORK/tools/cmake"
chmod +x "$WORK/tools/cmake"

printf 'my own\r\n' >"$WORK/caller/mine/menu.bat"
ln -s "$WORK/nowhere" "$WORK/caller/mine/AUTOEXEC.BAT"
(cd "$WORK/caller" && PATH="$WORK/tools:$PATH" "$repo/start" mine >/dev/null) ||
  fail "./start failed"

[ "$(cat "$WORK/shell-ran-in" 2>/dev/null)" = "$WORK/caller/mine" ] ||
  fail "the shell started in $(cat "$WORK/shell-ran-in" 2>/dev/null), not in the folder given"
[ ! -e "$repo/mine" ] || fail "the folder was made in the repository"
[ "$(od -An -c "$WORK/caller/mine/menu.bat")" = "$(printf 'my own\r\n' | od -An -c)" ] ||
  fail "the user's menu.bat was changed"
[ "$(ls "$WORK/caller/mine" | grep -ci '^menu.bat$')" = 1 ] || fail "a second MENU.BAT was written"
[ -L "$WORK/caller/mine/AUTOEXEC.BAT" ] || fail "the user's AUTOEXEC.BAT link was replaced"
[ ! -e "$WORK/nowhere" ] || fail "a file was written through the user's link"
[ -s "$WORK/caller/mine/TALVERO.DAT" ] || fail "the missing TALVERO.DAT was not written"
echo "ok"
