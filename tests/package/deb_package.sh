#!/usr/bin/env bash
# The Debian packages: built with cpack from a build of its own (programs linked dynamically, the
# host's hardening flags), listed with dpkg-deb -c, checked field by field (the window in a
# package of its own, so that the main one needs none of its libraries; the maintainer scripts of
# a login shell), unpacked with dpkg-deb -x into a temporary root whose programs then run from
# there (versions, the demo tool writing a folder, the shell starting the menu and setup programs
# beside it in tmux), and checked by lintian --pedantic -I, which must report no error and no
# hardening tag. Built as Debian builds packages: build type None, the flags of dpkg-buildflags.
# Usage: deb_package.sh SOURCE-FOLDER BUILD-FOLDER VERSION
set -euo pipefail
source_dir=$(cd "${1:?the source folder}" && pwd)
build_dir=${2:?the package build folder}
version=${3:?the project version}

for tool in dpkg-deb dpkg-shlibdeps lintian cpack groff; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (./test installs it)"; exit 77; }
done

flags=()
if command -v dpkg-buildflags >/dev/null; then
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  flags=("-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
         "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)")
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# Every source compiled alone (TALVERO_UNITY=OFF): a layer compiled as one unit brings all of its
# functions into each program that links any of them, and the programs lintian sees would differ.
cmake -S "$source_dir" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_INSTALL_PREFIX=/usr -DTALVERO_STATIC=OFF -DTALVERO_WERROR=ON -DTALVERO_TESTS=OFF \
  -DTALVERO_BENCH=OFF -DTALVERO_UNITY=OFF "${flags[@]}" >/dev/null
cmake --build "$build_dir" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
arch=$(dpkg --print-architecture)
deb="$build_dir/talvero_${version}_${arch}.deb"
window_deb="$build_dir/talvero-window_${version}_${arch}.deb"
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)

source "$(dirname "$0")/../e2e/tmux_common.bash" "$build_dir/bin" package
[ -f "$deb" ] || fail "cpack made no $deb"
debs=("$deb")
if [ -x "$build_dir/bin/talvero-window" ]; then
  [ -f "$window_deb" ] || fail "cpack made no $window_deb"
  debs+=("$window_deb")
  # The window alone, with its manual page and the documentation Debian asks of every package.
  window_listing=$(dpkg-deb -c "$window_deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
  [ "$window_listing" = "$(printf '%s\n' ./usr/bin/talvero-window \
    ./usr/share/doc/talvero-window/changelog.gz ./usr/share/doc/talvero-window/copyright \
    ./usr/share/man/man1/talvero-window.1.gz)" ] ||
    fail "talvero-window holds other files than the window's: $window_listing"
  window_depends=$(dpkg-deb -f "$window_deb" Depends)
  grep -qF "talvero (= $version)" <<<"$window_depends" ||
    fail "talvero-window does not depend on talvero $version: $window_depends"
  grep -q libsdl2 <<<"$window_depends" || fail "talvero-window names no SDL library: $window_depends"
fi

# The listing: programs, gzipped manual pages, documentation and the example.
listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
has() { grep -qxF -- "$1" <<<"$listing" || fail "the package holds no $1"; }
programs=$(grep -E '^\./usr/bin/[^/]+$' <<<"$listing" | sed 's|^\./usr/bin/||')
for program in talvero talveros talvero-shell talvero-demo; do
  grep -qxF "$program" <<<"$programs" || fail "the package holds no /usr/bin/$program"
done
for program in $programs; do has "./usr/share/man/man1/$program.1.gz"; done
has ./usr/share/doc/talvero/README.md
has ./usr/share/doc/talvero/docs/administrators.md
has ./usr/share/doc/talvero/docs/developers.md
has ./usr/share/doc/talvero/copyright
has ./usr/share/doc/talvero/changelog.gz
for file in TALVERO.DAT MENU.BAT AUTOEXEC.BAT GUIDE.TXT; do
  has "./usr/share/doc/talvero/examples/demo/$file"
done
! grep -E '\.1$|/changelog$' <<<"$listing" || fail "a manual page or changelog is not gzipped"
! grep -q 'talvero-window' <<<"$listing" || fail "the main package holds the window"
has ./usr/share/doc/talvero/examples/login.conf

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = talvero ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
for library in libc6 libstdc++6; do
  grep -q "\b$library\b" <<<"$(field Depends)" || fail "Depends names no $library: $(field Depends)"
done
for library in libsdl2 libx11 libvterm zlib1g libasound libpulse libwayland; do
  ! grep -q "$library" <<<"$(field Depends)" || fail "Depends names the window's $library: $(field Depends)"
done
# A login shell's maintainer scripts: listed in /etc/shells at configure, out of it at removal.
[ "$(field Suggests)" = dosbox ] || fail "the package suggests '$(field Suggests)', not dosbox"
control="$WORK/control"
dpkg-deb -e "$deb" "$control"
for script in postinst postrm; do
  [ -x "$control/$script" ] || fail "the package has no executable $script"
done
grep -qx '    add-shell /usr/bin/talvero-shell' "$control/postinst" || fail "postinst runs no add-shell"
grep -qx '      remove-shell /usr/bin/talvero-shell' "$control/postrm" || fail "postrm runs no remove-shell"

# The unpacked programs.
root="$WORK/root"
dpkg-deb -x "$deb" "$root"
BIN="$root/usr/bin"
for program in $programs; do
  readelf -d "$BIN/$program" | grep -q 'NEEDED.*libc\.so' || fail "$program is not linked dynamically"
  if out=$(timeout 10 "$BIN/$program" --version </dev/null 2>/dev/null); then
    [ "${out##* }" = "$version" ] || fail "$program --version says '$out', not $version"
  else
    case $program in
      talvero-shell|talvero-demo) fail "$program does not answer --version" ;;
      *) echo "note: $program does not answer --version" ;;
    esac
  fi
done
zcat "$root/usr/share/doc/talvero/changelog.gz" | head -n 1 | grep -qF "talvero ($version)" ||
  fail "the changelog does not begin with $version"
cmp -s "$source_dir/docs/examples/login.conf" "$root/usr/share/doc/talvero/examples/login.conf" ||
  fail "the example login.conf is not the one of docs/examples"
cmp -s <(sed -n '/^Permission/,$p' "$source_dir/LICENSE") \
  <(sed -n '/^ Permission/,$p' "$root/usr/share/doc/talvero/copyright" | sed 's/^ \.$//; s/^ //') ||
  fail "the copyright file does not hold the licence of LICENSE"

drive="$WORK/drive"
"$BIN/talvero-demo" "$drive" >/dev/null || fail "the unpacked talvero-demo wrote no folder"
for file in TALVERO.DAT MENU.BAT AUTOEXEC.BAT GUIDE.TXT; do
  [ -s "$drive/$file" ] || fail "talvero-demo wrote no $file"
done
printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$WORK/tmux.conf"
printf 'export LANG=C.UTF-8 LC_ALL=C.UTF-8\ncd %q || exit 1\n%q\necho "SHELL ENDED $?"\nsleep 600\n' \
  "$drive" "$BIN/talvero-shell" >"$WORK/run.sh"
t -f "$WORK/tmux.conf" new-session -d -s "$SESSION" -x 80 -y 25 "bash '$WORK/run.sh'"
wait_for 'TALVERO DEMO MENU' 15
wait_for 'Please enter your selection:'
t send-keys -t "$SESSION" 4  # the setup program, beside the shell
wait_for 'Press any key to continue' 15
t send-keys -t "$SESSION" ' '
wait_for '9 - End'
t send-keys -t "$SESSION" 9
wait_for 'TALVERO DEMO MENU' 15
t send-keys -t "$SESSION" r
wait_for 'Enter MENU to bring the menu back, or EXIT to leave.'
t send-keys -t "$SESSION" -l EXIT
t send-keys -t "$SESSION" Enter
wait_for 'SHELL ENDED 0'

# lintian: no error and no hardening tag, even among the pedantic and informational ones; what it
# still says is shown.
report=$(lintian --pedantic -I --tag-display-limit 0 "${debs[@]}" 2>&1 |
  grep -v 'running with root privileges') || true
[ -z "$report" ] || echo "$report"
if grep -q '^E:' <<<"$report"; then fail "lintian reports errors"; fi
if grep -q 'hardening' <<<"$report"; then fail "lintian reports a hardening tag"; fi
# Every manual page typesets without a warning of troff's (a stray control character, an unknown
# request or escape), which lintian lets through as a warning of its own.
for page in "$source_dir"/docs/man/*.[1-8]; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1) || fail "groff cannot typeset $page"
  [ -z "$warnings" ] || fail "groff warns of ${page##*/}: $warnings"
done
echo "ok: ${debs[*]##*/}"
