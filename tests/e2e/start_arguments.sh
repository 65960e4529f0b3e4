#!/usr/bin/env bash
# ./start answers -h and --help, refuses an option or a second folder with the usage line and
# status 2 before it builds or makes anything, and builds talvero-window beside the programs when
# the build has it, else says what it needs. It runs against a copy of itself whose build folder
# holds the built demo tool and a stand-in shell, with a stand-in cmake that notes its calls.
source "$(dirname "$0")/start_common.bash" "$@"
repo=$REPO
mkdir -p "$WORK/caller"
# The stand-in lists talvero-window among the build's targets when $WORK/window exists.
cat >"$WORK/tools/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >>"$WORK/cmake.log"
case "\$*" in
  *"--target help"*) echo "talvero: phony"; [ ! -e "$WORK/window" ] || echo "talvero-window: phony" ;;
esac
exit 0
STUB
chmod +x "$WORK/tools/cmake"
run_start() { (cd "$WORK/caller" && PATH="$WORK/tools:$PATH" "$repo/start" "$@" >"$WORK/out" 2>"$WORK/err"); }

for option in -h --help; do
  run_start "$option" || fail "./start $option ended with $?"
  [ "$(head -n 1 "$WORK/out")" = "Usage: ./start [FOLDER]" ] || fail "./start $option: $(cat "$WORK/out")"
  [ ! -s "$WORK/err" ] || fail "./start $option wrote: $(cat "$WORK/err")"
done
for args in '-x' '--help me' '--' 'one two' '-- two'; do
  status=0
  # shellcheck disable=SC2086
  run_start $args || status=$?
  [ "$status" -eq 2 ] || fail "./start $args ended with $status"
  [ "$(wc -l <"$WORK/err")" -eq 2 ] && [ "$(tail -n 1 "$WORK/err")" = "Usage: ./start [FOLDER]" ] ||
    fail "./start $args wrote: $(cat "$WORK/err")"
done
[ ! -e "$WORK/cmake.log" ] || fail "./start ran cmake without starting: $(cat "$WORK/cmake.log")"
[ -z "$(ls -A "$WORK/caller")" ] || fail "./start made $(ls -A "$WORK/caller")"
[ ! -e "$repo/demo" ] || fail "./start made the demo folder without starting"

# The build has the window: it is built with the programs.
: >"$WORK/window"
run_start || fail "./start ended with $?: $(cat "$WORK/err")"
grep -qxF -- "cmake --build build -j $(nproc) --target talvero talveros talvero-shell talvero-demo talvero-window" \
  "$WORK/cmake.log" || fail "./start built: $(cat "$WORK/cmake.log")"
grep -q 'talvero-window' "$WORK/out" && fail "./start spoke of the window it built: $(cat "$WORK/out")"
[ "$(cat "$WORK/shell-ran-in")" = "$repo/demo" ] || fail "the shell did not start in demo/"

# It has not: the programs are built and ./start says what the window needs.
rm "$WORK/window" "$WORK/cmake.log"
run_start || fail "./start ended with $?: $(cat "$WORK/err")"
grep -qxF -- "cmake --build build -j $(nproc) --target talvero talveros talvero-shell talvero-demo" \
  "$WORK/cmake.log" || fail "./start built: $(cat "$WORK/cmake.log")"
grep -q 'talvero-window .* is not built: it needs libsdl2-dev, libvterm-dev, zlib1g-dev and libx11-dev' \
  "$WORK/out" || fail "./start did not say what the window needs: $(cat "$WORK/out")"
echo "ok"
