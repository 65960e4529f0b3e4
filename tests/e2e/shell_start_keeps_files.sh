#!/usr/bin/env bash
# ./start prepares the folder it is given, taken from where it is called, and never replaces a
# user's file there (in any letter case, nor a link that leads nowhere). It runs against a copy of
# itself whose build folder holds the built demo tool and a stand-in shell, so nothing is built.
source "$(dirname "$0")/tmux_common.bash" "$1" "$(basename "$0" .sh)"

fail() { echo "FAIL: $*" >&2; exit 1; }

repo="$WORK/repo"
mkdir -p "$repo/build/bin" "$WORK/tools" "$WORK/caller/mine"
cp "$(dirname "$0")/../../start" "$repo/start"
: >"$repo/build/build.ninja"
ln -s "$BIN/talvero-demo" "$repo/build/bin/talvero-demo"
printf '#!/bin/sh\npwd >"%s/shell-ran-in"\n' "$WORK" >"$repo/build/bin/talvero-shell"
printf '#!/bin/sh\nexit 0\n' >"$WORK/tools/cmake"
chmod +x "$repo/build/bin/talvero-shell" "$WORK/tools/cmake"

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
