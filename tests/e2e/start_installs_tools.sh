#!/usr/bin/env bash
# ./start on a machine without the build tools installs them with apt-get (as root without sudo)
# and then builds and starts as usual. It runs against a copy of itself on a PATH that holds only
# the basic commands and stand-ins for apt-get (which "installs" stand-ins for the tools) and for
# the build; the demo tool is the real one.
source "$(dirname "$0")/start_common.bash" "$@"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root (./start would ask sudo)"; exit 77; }
repo=$REPO
tools=$TOOLS
for command in bash env dirname id nproc mkdir cat sh chmod; do
  ln -s "$(command -v "$command")" "$tools/$command"
done
# apt-get notes each call; "install" makes the named tools appear (cmake records the build).
cat >"$tools/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$* DEBIAN_FRONTEND=\$DEBIAN_FRONTEND" >>"$WORK/apt.log"
[ "\$1" = install ] || exit 0
printf '#!/bin/sh\necho "cmake \$*" >>"$WORK/build.log"\n' >"$tools/cmake"
printf '#!/bin/sh\n' >"$tools/c++"
printf '#!/bin/sh\n' >"$tools/ninja"
chmod +x "$tools/cmake" "$tools/c++" "$tools/ninja"
STUB
chmod +x "$tools/apt-get"

output=$(cd "$WORK" && PATH="$tools" DEBIAN_FRONTEND= "$tools/bash" "$repo/start" 2>&1) || fail "./start failed: $output"
grep -qxF "Installing the build tools: cmake g++ ninja-build" <<<"$output" ||
  fail "./start did not say what it installs: $output"
[ "$(cat "$WORK/apt.log")" = "$(printf '%s\n' \
  "apt-get update -qq DEBIAN_FRONTEND=noninteractive" \
  "apt-get install -y -qq cmake g++ ninja-build DEBIAN_FRONTEND=noninteractive")" ] ||
  fail "apt-get was called as: $(cat "$WORK/apt.log")"
grep -q -- '--build build' "$WORK/build.log" || fail "./start built nothing after installing"
[ "$(cat "$WORK/shell-ran-in")" = "$repo/demo" ] || fail "the shell did not start in demo/"
grep -q 'TALVERO DEMO MENU' "$repo/demo/TALVERO.DAT" || fail "demo/ holds no demo menu"

# With the tools there, nothing is installed.
: >"$WORK/apt.log"
(cd "$WORK" && PATH="$tools" "$tools/bash" "$repo/start" >/dev/null 2>&1) || fail "second ./start failed"
[ ! -s "$WORK/apt.log" ] || fail "apt-get ran although the tools were there"
echo "ok"
