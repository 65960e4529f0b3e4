# The start of every end-to-end test (sourced, not run on its own): strict mode, the folder of the
# built programs ($1) as BIN, a private tmux server (t runs tmux on it) and a temporary folder
# WORK, both removed when the script ends. Usage: source tmux_common.bash "$@" TAG
set -euo pipefail

BIN=$(cd "${1:?the folder of the built programs}" && pwd)
SOCKET="talvero-e2e-${2:-$(basename "$0" .sh)}-$$"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talvero-e2e-${2:-test}.XXXXXX")

# The programs' clock offset stays in the test's own folder, never the user's.
export XDG_STATE_HOME="$WORK/state"

t() { tmux -L "$SOCKET" "$@"; }

cleanup() {
  t kill-server >/dev/null 2>&1 || true
  # A shell in a pane may still write its history while the server goes down: try again.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$WORK" 2>/dev/null && break
    sleep 0.2
  done
  return 0
}
trap cleanup EXIT
