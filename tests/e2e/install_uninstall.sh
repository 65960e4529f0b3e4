#!/usr/bin/env bash
# cmake --install into /usr/local, then the uninstall target: afterwards /usr/local is as it was
# before, every entry with its type, mode and owner, no file left and no folder the install made.
# All of it happens in a mount namespace of its own, with /usr/local and the build folder (which
# keeps the install's manifest) overlaid by throwaway layers, so neither the machine nor a test
# beside this one meets it. Needs root, unshare and overlay mounts; says SKIP elsewhere.
# Gets the folder of the built programs as $1.
set -euo pipefail
BIN=$(cd "${1:?the folder of the built programs}" && pwd)
BUILD=$(cd "$BIN/.." && pwd)
skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "only root can install into /usr/local, even in a namespace of its own"
command -v unshare >/dev/null || skip "unshare is missing"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talvero-uninstall.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

cat >"$WORK/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1 build=$2
for folder in /usr/local "$build"; do
  layer="$work/layers/${folder//\//_}"
  mkdir -p "$layer/upper" "$layer/work"
  mount -t overlay overlay -o "lowerdir=$folder,upperdir=$layer/upper,workdir=$layer/work" \
    "$folder" || { echo "SKIP: no overlay mount of $folder here"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }
listing() { find /usr/local -printf '%p %y %m %U:%G %l\n' | LC_ALL=C sort; }
# A stale manifest of another install in the build folder is not this test's.
rm -f "$build/install_manifest.txt" "$build/install_folders.txt"
listing >"$work/before"
cmake --install "$build" --prefix /usr/local >"$work/install.log" || fail "cmake --install failed"
[ -x /usr/local/bin/talvero-shell ] || fail "cmake --install put no talvero-shell in /usr/local/bin"
[ -f /usr/local/share/man/man1/talvero.1 ] || fail "cmake --install put no manual page"
[ ! -e /usr/local/share/lintian ] || fail "cmake --install put the package's lintian overrides in"
cmake --build "$build" --target uninstall >"$work/uninstall.log" || {
  cat "$work/uninstall.log" >&2
  fail "the uninstall target failed"
}
listing >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "/usr/local is not as it was before the install"
[ ! -e "$build/install_manifest.txt" ] || fail "the manifest is left behind"
# A second uninstall finds nothing to do and says so.
! cmake --build "$build" --target uninstall >"$work/again.log" 2>&1 || fail "a second uninstall ran"
grep -q "Nothing to uninstall" "$work/again.log" || fail "a second uninstall does not say why"
echo "install and uninstall in /usr/local: ok"
INSIDE
set +e
unshare --mount --propagation private bash "$WORK/inside.sh" "$WORK" "$BUILD"
status=$?
set -e
[ "$status" -ne 77 ] || exit 77
[ "$status" -eq 0 ] || { echo "FAIL: see above" >&2; exit 1; }
