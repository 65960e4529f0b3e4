#!/usr/bin/env bash
# The README check: every command the README shows (its indented lines, and the manual pages it
# names) is in the table below, and each is run here the way the README says (./test, which the CI
# runs, is only found there), in folders of this test's own: ./start against a copy of itself
# whose build folder holds the built demo tool and a stand-in shell (a stand-in cmake builds
# nothing), the clock file's removal after a real program wrote it, an install into a prefix of
# this test removed by the uninstall target, files and folders. The Debian packages' removal is not
# run (it would change the machine): their names are checked against the build's. The README's
# statements that a command can check are checked too: the menu data file's name on the disk, what
# ./start installs and where it keeps the clock, what F3 hides, the password's Enter.
source "$(dirname "$0")/start_common.bash" "$@"
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
README="$SOURCE/README.md"

# The commands as the README shows them, comments dropped.
shown=$(sed -n 's/^    \(.*[^ ]\) *$/\1/p' "$README" | sed 's/  *# .*$//')
checked=(
  './start'
  './start FOLDER'
  './test'
  'rm -rf demo && ./start'
  'rm -rf ~/.local/state/talvero'
  'sudo cmake --build build --target uninstall'
  'sudo apt remove talvero talvero-window'
)
while IFS= read -r command; do
  found=
  for known in "${checked[@]}"; do [ "$command" != "$known" ] || found=yes; done
  [ -n "$found" ] || fail "the README shows a command this check does not run: $command"
done <<<"$shown"
for known in "${checked[@]}"; do
  grep -qxF -- "$known" <<<"$shown" || fail "the README no longer shows: $known"
done

# ./start, ./start FOLDER, and a clean demo.
repo=$REPO
mkdir -p "$WORK/caller"
printf '#!/bin/sh\nexit 0\n' >"$WORK/tools/cmake"
chmod +x "$WORK/tools/cmake"
in_repo() { (cd "$repo" && PATH="$WORK/tools:$PATH" bash -c "$1" >"$WORK/out" 2>&1) || fail "$1: $(cat "$WORK/out")"; }
in_repo './start'
[ "$(cat "$WORK/shell-ran-in")" = "$repo/demo" ] || fail "./start did not start the shell in demo/"
grep -q 'TALVERO DEMO MENU' "$repo/demo/TALVERO.DAT" || fail "./start wrote no demo menu"
(cd "$WORK/caller" && PATH="$WORK/tools:$PATH" "$repo/start" FOLDER >"$WORK/out" 2>&1) || fail "./start FOLDER: $(cat "$WORK/out")"
[ "$(cat "$WORK/shell-ran-in")" = "$WORK/caller/FOLDER" ] || fail "./start FOLDER did not start in the folder given"
printf ' 11 0 0 10 "MINE"\r\n 99  10 2 14 "P "\r\n\032' >"$repo/demo/TALVERO.DAT"
in_repo './start'
grep -q 'MINE' "$repo/demo/TALVERO.DAT" || fail "./start replaced a file of the folder"
in_repo 'rm -rf demo && ./start'
grep -q 'TALVERO DEMO MENU' "$repo/demo/TALVERO.DAT" || fail "rm -rf demo && ./start gave no clean demo"

# The clock that F1, F2, DATE and TIME set, where the README says it is.
home="$WORK/home"
mkdir -p "$home"
(cd "$WORK/caller" && env -u XDG_STATE_HOME HOME="$home" "$BIN/talvero-shell" -c 'TIME 10:00' \
  </dev/null >/dev/null 2>&1) || true
[ -f "$home/.local/state/talvero/clock" ] || fail "the clock is not in ~/.local/state/talvero: $(find "$home")"
HOME="$home" bash -c 'rm -rf ~/.local/state/talvero' || fail "the clock's removal failed"
[ ! -e "$home/.local/state/talvero" ] || fail "the clock is still there"

# An install by cmake --install comes off by the uninstall target, files and the folders it made
# (the prefix here among them); as root there is no sudo to ask. The build folder's manifest is
# this install's for as long as the test holds it.
prefix="$WORK/prefix"
cmake --install "$BIN/.." --prefix "$prefix" >/dev/null || fail "cmake --install failed"
[ -n "$(find "$prefix" -type f)" ] || fail "cmake --install installed nothing"
mkdir -p "$WORK/checkout"
ln -s "$(cd "$BIN/.." && pwd)" "$WORK/checkout/build"
remove="cmake --build build --target uninstall"
[ "$(id -u)" -eq 0 ] || remove="sudo -n $remove"
(cd "$WORK/checkout" && bash -c "$remove" >"$WORK/out" 2>&1) || fail "the uninstall target failed: $(cat "$WORK/out")"
[ ! -e "$prefix" ] || fail "the uninstall left: $(find "$prefix")"

# The menu data file is named as it is on the disk, so that a command typed with its name finds it.
grep -q 'TALVERO\.dat' "$README" && fail "the README names TALVERO.dat; on the disk it is TALVERO.DAT"
(cd "$repo/demo" && cat TALVERO.DAT >/dev/null) || fail "cat TALVERO.DAT fails in the demo folder"
# ./start installs the build tools with apt-get, and only when missing, as the README says.
grep -q 'apt-get' "$SOURCE/start" || fail "./start installs nothing with apt-get"
grep -q 'installs nothing outside the repository' "$README" && fail "the README says ./start installs nothing"
# F3 hides the date and the clock, in the README as in the program's own help.
grep -q 'F3 hides or shows the date and' "$README" || fail "the README does not say F3 hides the date too"
"$BIN/talvero" --help | grep -q 'F3 hides or shows the date and the clock' ||
  fail "talvero --help does not say F3 hides the date too"

# ./test is what the continuous integration runs (running it here would run this check again).
grep -qx 'exec ./test' "$SOURCE/.ci/run" || fail "the CI does not run ./test"
[ -x "$SOURCE/test" ] || fail "./test is not there to run"

# The Debian packages are called what the README removes.
grep -qx 'set(CPACK_DEBIAN_TALVERO_PACKAGE_NAME talvero)' "$SOURCE/cmake/packaging.cmake" ||
  fail "the package is not called talvero"
grep -qx '  set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME talvero-window)' "$SOURCE/cmake/packaging.cmake" ||
  fail "the window's package is not called talvero-window"

# The manual pages the README names.
for page in $(grep -o 'talvero[a-z-]*\.1' "$README" | sort -u); do
  [ -f "$SOURCE/docs/man/$page" ] || fail "the README names docs/man/$page, which is not there"
  if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$SOURCE/docs/man/$page" >/dev/null 2>"$WORK/man.err" || fail "man -l $page failed"
    [ ! -s "$WORK/man.err" ] || fail "man -l $page: $(cat "$WORK/man.err")"
  fi
done
# Every page and picture the README links is there.
for link in $(grep -o '](\([^)]*\))' "$README" | sed 's/^](//; s/)$//'); do
  [ -e "$SOURCE/$link" ] || fail "the README links $link, which is not there"
done
echo "ok"
