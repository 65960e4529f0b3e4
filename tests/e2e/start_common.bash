# The start of the tests of ./start (sourced, not run on its own): the tmux_common set-up, and in
# $REPO a copy of ./start whose build folder looks configured and holds the built demo tool and a
# stand-in shell that notes in $WORK/shell-ran-in the folder it was started in; $TOOLS is a
# folder for stand-ins of the build tools. Usage: source start_common.bash "$@"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_common.bash" "$1" "$(basename "$0" .sh)"

fail() { echo "FAIL: $*" >&2; exit 1; }

REPO="$WORK/repo"
TOOLS="$WORK/tools"
mkdir -p "$REPO/build/bin" "$TOOLS"
cp "$(dirname "${BASH_SOURCE[0]}")/../../start" "$REPO/start"
: >"$REPO/build/build.ninja"
ln -s "$BIN/talvero-demo" "$REPO/build/bin/talvero-demo"
printf '#!/bin/sh\npwd >"%s/shell-ran-in"\n' "$WORK" >"$REPO/build/bin/talvero-shell"
chmod +x "$REPO/build/bin/talvero-shell"
