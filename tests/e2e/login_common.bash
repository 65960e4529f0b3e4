# The start of every login test (sourced first, in place of shell_common.bash, with the test's
# arguments): the test runs as root in a mount namespace of its own, whose /etc is the machine's
# seen through a layer that takes every change and goes with the namespace. There the test makes
# its throwaway user and writes its /etc/talvero (an empty folder of its own at the start); the
# machine's /etc is never changed and its /etc/talvero never read. Exits 77 (SKIP) only where the
# test cannot run: not root, or no private mounts.
login_skip() {
  echo "SKIP: $*"
  exit 77
}
if [ -z "${TALVERO_LOGIN_NAMESPACE:-}" ]; then
  [ "$(id -u)" -eq 0 ] || login_skip "only root can make the throwaway users and the /etc of a login test"
  command -v unshare >/dev/null || login_skip "unshare is missing"
  unshare -m --propagation private true 2>/dev/null || login_skip "no mount namespace can be made here"
  TALVERO_LOGIN_NAMESPACE=1 exec unshare -m --propagation private -- bash "$0" "$@"
fi
unset TALVERO_LOGIN_NAMESPACE
source "$(dirname "${BASH_SOURCE[0]}")/shell_common.bash" "$1"

# The layer: a tmpfs that holds the changes over the machine's /etc. Its mount point is let go at
# once (the layer lives on in the /etc it makes), so that the test's folder is removed as ever.
private_etc() {
  local layer="$WORK/etc-layer"
  mkdir "$layer" && mount -t tmpfs -o mode=700 talvero-etc "$layer" || return 1
  mkdir "$layer/changes" "$layer/work" &&
    mount -t overlay talvero-etc -o "lowerdir=/etc,upperdir=$layer/changes,workdir=$layer/work" /etc ||
    { umount "$layer"; return 1; }
  umount -l "$layer"
  # Whatever the machine has in /etc/talvero stays out of sight below a folder of the test's.
  mkdir -p /etc/talvero && mount -t tmpfs -o mode=755 talvero-etc /etc/talvero
}
private_etc || login_skip "no private /etc can be made here (tmpfs and overlay mounts)"
[ -z "$(ls -A /etc/talvero)" ] || fail "the test's /etc/talvero is not empty"

# The throwaway user USER_NAME (id USER_ID): the user's processes, found by the user's id, and
# the removal of the user at the end (its processes ended by their ids, its session folders and
# home gone), then the usual clean-up.
user_pids() { pgrep -U "$USER_ID" || true; }
# Whether the user has no process at all, as the kernel counts them at one instant: a process of
# the user's own that may have two (itself and a child) can start a child only when the user has
# no other. A look through /proc, as pgrep's, misses a process that forks and ends faster than the
# look reaches its number; the list it gives is for the messages.
no_user_pids() {
  prlimit --nproc=2 setpriv --reuid="$USER_ID" --regid="$USER_GID" --clear-groups /bin/sh -c '(:)' \
    2>/dev/null
}
# The session folders (fresh copies) of the user in /tmp. Other tests make and remove their
# folders there meanwhile: one gone between the listing and its look is no error.
session_copies() {
  find /tmp -maxdepth 1 -ignore_readdir_race -user "$USER_ID" -name 'talvero-session.*'
}
# SIGKILL to each process of the user and to each of its process groups, again for those started
# meanwhile, until none is left. A group is signalled with the user's rights, so that only the
# user's processes are reached; the signal reaches each member at once, also one that forks and
# ends faster than a look through /proc can find it.
as_user() { setpriv --reuid="$USER_ID" --regid="$USER_GID" --clear-groups "$@"; }
kill_user_pids() {
  local pids group
  pids=$(user_pids)
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
  for group in $(ps -o pgid= -U "$USER_ID" | sort -u); do
    as_user kill -KILL -- "-$group" 2>/dev/null || true
  done
  no_user_pids
}
remove_user() {
  if [ -n "${USER_ID:-}" ] && id "$USER_NAME" >/dev/null 2>&1; then
    waited_for 20 kill_user_pids || echo "processes of the user outlived SIGKILL: $(user_pids)" >&2
    find /tmp -maxdepth 1 -ignore_readdir_race -user "$USER_ID" \
      \( -name 'talvero-session.*' -o -name 'tmux-*' \) \
      -exec rm -rf {} + 2>/dev/null || true
    userdel -r "$USER_NAME" >/dev/null 2>&1 || userdel -f "$USER_NAME" >/dev/null 2>&1 || true
  fi
  cleanup
}

# A user id that nothing on the machine has: in no passwd or group entry, no process, no file of
# /tmp. Other login tests, in namespaces of their own, make their users at the same time: the id
# is drawn at random, since the next free one would be the same for each.
free_user_id() {
  local id try
  for try in $(seq 1 100); do
    id=$((20000 + $(od -An -N2 -tu2 /dev/urandom) % 40000))
    getent passwd "$id" >/dev/null || getent group "$id" >/dev/null || pgrep -U "$id" >/dev/null ||
      [ -n "$(find /tmp -maxdepth 1 -ignore_readdir_race -uid "$id" -print -quit 2>/dev/null)" ] ||
      { echo "$id"; return; }
  done
  fail "no free user id was found"
}

# Makes the throwaway user USER_NAME (home $WORK/home) whose login shell is talvero-shell installed
# under $prefix, where the user may run it, and removes the user when the test ends; exits 77
# (SKIP) where a tool is missing. Any further arguments are tools the test needs.
make_login_user() {
  local tool
  for tool in useradd userdel su prlimit setpriv "$@"; do
    command -v "$tool" >/dev/null || login_skip "$tool is missing"
  done
  HOME_DIR="$WORK/home"
  trap remove_user EXIT
  chmod 755 "$WORK"
  prefix="$WORK/prefix"
  cmake --install "$BIN/.." --prefix "$prefix" >/dev/null || fail "cmake --install failed"
  chmod -R a+rX "$prefix"
  local id
  id=$(free_user_id)
  # -l: no record in the machine's lastlog and faillog, which stay as they were.
  useradd -l -m -u "$id" -U -d "$HOME_DIR" -s "$prefix/bin/talvero-shell" "$USER_NAME" >/dev/null ||
    fail "useradd could not make the user $USER_NAME"
  USER_ID=$(id -u "$USER_NAME")
  USER_GID=$(id -g "$USER_NAME")
}
