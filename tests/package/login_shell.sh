#!/usr/bin/env bash
# The package as a login shell: installed with dpkg, the shell is listed in /etc/shells once, also
# after the package is installed again over itself; purged, /etc/shells is as it was, byte for
# byte. All of it happens in a mount namespace of its own, with /etc, /usr and dpkg's records
# overlaid by throwaway layers, so the machine's own files and package records never change and a
# run beside it never meets it. Needs root and overlay mounts; exits 77 (SKIP) without them.
# Usage: login_shell.sh PACKAGE-BUILD-FOLDER VERSION
set -euo pipefail
build_dir=${1:?the package build folder}
version=${2:?the project version}
deb="$build_dir/talvero_${version}_$(dpkg --print-architecture).deb"

skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "only root can install a package, even in a namespace of its own"
[ -f "$deb" ] || skip "no $deb (the package test makes it)"
for tool in unshare dpkg add-shell remove-shell; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
if dpkg-query -W -f '${Status}' talvero 2>/dev/null | grep -q 'ok installed'; then
  skip "talvero is installed on this machine; its /etc/shells line would not be this test's"
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talvero-package-shell.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# In the namespace: each folder gets an overlay whose changes land in $WORK.
cat >"$WORK/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1 deb=$2
for folder in /etc /usr /var/lib/dpkg /var/log; do
  layer="$work/layers/${folder//\//_}"
  mkdir -p "$layer/upper" "$layer/work"
  mount -t overlay overlay -o "lowerdir=$folder,upperdir=$layer/upper,workdir=$layer/work" \
    "$folder" || { echo "SKIP: no overlay mount of $folder here"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }
shell=/usr/bin/talvero-shell
cp /etc/shells "$work/shells.before"
! grep -qxF "$shell" /etc/shells || fail "/etc/shells lists $shell before the package is installed"
listed() { grep -cxF "$shell" /etc/shells || true; }

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
[ -x "$shell" ] || fail "the package installed no $shell"
[ "$(listed)" = 1 ] || fail "after the install /etc/shells lists $shell $(listed) times"
"$shell" --version >/dev/null || fail "the installed shell does not run"

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "installing again failed: $(cat "$work/dpkg.log")"
[ "$(listed)" = 1 ] || fail "after installing again /etc/shells lists $shell $(listed) times"

dpkg --purge talvero >"$work/dpkg.log" 2>&1 || fail "dpkg --purge failed: $(cat "$work/dpkg.log")"
[ ! -e "$shell" ] || fail "the purge left $shell"
cmp -s "$work/shells.before" /etc/shells ||
  fail "after the purge /etc/shells is not as before: $(diff "$work/shells.before" /etc/shells)"
echo ok
INSIDE
unshare --mount --propagation private bash "$WORK/inside.sh" "$WORK" "$(cd "$(dirname "$deb")" &&
  pwd)/$(basename "$deb")" || {
  status=$?
  [ "$status" -ne 77 ] || exit 77
  echo "FAIL: the package's install and purge (status $status)" >&2
  exit 1
}
! grep -qxF /usr/bin/talvero-shell /etc/shells || {
  echo "FAIL: the machine's own /etc/shells changed" >&2
  exit 1
}
