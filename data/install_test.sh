#!/usr/bin/env bash
# Installs the build into a prefix with a space in its path, staged under
# DESTDIR and then moved to its place as a package would be, and runs it as
# an unprivileged user with a fresh home: the hidden mode saves the fortune in
# the user's state folder, the window mode without a display prints one, the
# desktop entries validate and the manual pages render.
# Usage: install_test.sh BUILD_DIR
set -u
build=$1
. "$(dirname "$0")/../testing/checks.sh"
unset KISMO_REGISTRY XDG_CONFIG_HOME XDG_CONFIG_DIRS XDG_DATA_HOME XDG_STATE_HOME
chmod 755 "$work"

prefix="$work/a prefix"
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
check "nothing outside DESTDIR" test ! -e "$prefix"
mv "$stage$prefix" "$prefix"

version=$(sed -n 's/^#define KISMO_VERSION "\(.*\)"$/\1/p' "$build/generated/common/version.h")
for program in kismo kismo-regsvr kismo-dispcall kismo-fortune-index; do
  check "installs $program" test -x "$prefix/bin/$program"
  check "a manual page for $program" test -f "$prefix/share/man/man1/$program.1"
  check "$program --help" grep -qi '^usage: '"$program" <("$prefix/bin/$program" --help 2>&1)
  check "$program --version" grep -qix "$program $version" <("$prefix/bin/$program" --version 2>&1)
done
refresh="$prefix/libexec/kismo/refresh-fortunes"
check "refresh-fortunes --help names the installed fortunes" \
  grep -qF "$prefix/share/kismo/fortunes" <("$refresh" --help 2>&1)
check "refresh-fortunes --version" grep -qx "refresh-fortunes $version" <("$refresh" --version 2>&1)
library=$(find "$prefix/lib" -name libzelnor.so)
check "the server in the private library folder" test "$(basename "$(dirname "$library")")" = kismo
check "registered machine-wide at its final place" \
  grep -qx "InprocServer=$library" "$prefix/share/kismo/registry.ini"
check "the default settings name our fortunes" \
  grep -qx "FortuneDir=$prefix/share/kismo/fortunes" "$prefix/etc/xdg/kismo/kismo.ini"
check "our fortunes with their indexes" test -f "$prefix/share/kismo/fortunes/work.dat"
check "the icon" test -f "$prefix/share/icons/hicolor/scalable/apps/kismo.svg"
for size in 16 24 32 48; do
  check "the icon at $size pixels" test "$(identify -format %wx%h "$prefix/share/icons/hicolor/${size}x$size/apps/kismo.png")" = "${size}x$size"
done
check "the licence" test -f "$prefix/share/doc/kismo/LICENSE"
check "the users' README, not the developers'" grep -q "^# Kismo: a fortune on your desktop" \
  "$prefix/share/doc/kismo/README.md"
check "the menu entry runs the installed program" \
  grep -qx "Exec=\"$prefix/bin/kismo\"" "$prefix/share/applications/kismo.desktop"
for entry in "$prefix/share/applications/kismo.desktop" "$prefix/share/kismo/autostart/kismo.desktop" \
    "$build/kismo.desktop"; do
  check "desktop-file-validate $entry" desktop-file-validate "$entry"
done
for page in "$prefix"/share/man/man1/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  check "man -l $(basename "$page") renders cleanly" test -z "$warnings"
done

# A user who may not write the program's folder: root may write anywhere, so
# it runs the programs as nobody, anyone else with the folder made read-only.
home="$work/home"
mkdir -p "$home"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  chown 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod a-w "$prefix/bin"
fi
user_run() {
  (cd "$home" && "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" "$@")
}

user_run "$prefix/bin/kismo" -HF=1 >"$work/out" 2>"$work/err"
check "kismo -HF=1 ends well" test $? -eq 0 -a ! -s "$work/err"
check "saves in the user's state folder" test -s "$home/.local/state/kismo/LastFort.txt"
check "not beside the program" test ! -e "$prefix/bin/LastFort.txt"
check "writes no user registry" test ! -e "$home/.local/share/kismo"

user_run "$prefix/bin/kismo" >"$work/out" 2>"$work/err"
check "kismo without a display ends well" test $? -eq 0 -a ! -s "$work/err"
check "and prints a fortune" test -s "$work/out"

# A fortune from a script; a draw that fails says why and ends with 1,
# unless --raw asks for the empty value as it is.
user_run "$prefix/bin/kismo-dispcall" Zelnor.Fortune "sFortuneDir=$prefix/share/kismo/fortunes" sFortune \
  >"$work/out" 2>"$work/err"
check "kismo-dispcall draws a fortune" test $? -eq 0 -a -s "$work/out" -a ! -s "$work/err"
user_run "$prefix/bin/kismo-dispcall" Zelnor.Fortune sFortuneDir=/nope sFortune >"$work/out" 2>"$work/err"
check "an empty sFortune ends with 1" test $? -eq 1 -a ! -s "$work/out"
check "and prints LastError" grep -qx \
  "kismo-dispcall: sFortune: ZELNOR: An error occured in bGetFortuneFiles! /nope: No such file or directory" \
  "$work/err"
user_run "$prefix/bin/kismo-dispcall" --raw Zelnor.Fortune sFortuneDir=/nope sFortune LastError \
  >"$work/out" 2>"$work/err"
check "--raw prints the empty value and goes on" test $? -eq 0 -a "$(head -1 "$work/out")" = "" \
  -a "$(sed -n 2p "$work/out")" = "ZELNOR: An error occured in bGetFortuneFiles! /nope: No such file or directory"

# A user's own registry entry wins over the installation's.
mkdir -p "$home/.local/share/kismo"
printf '[ProgID:Zelnor.Fortune]\nCLSID={E89D51FB-6AD1-46AC-B7CE-7CA53E0CCF86}\n[CLSID:{E89D51FB-6AD1-46AC-B7CE-7CA53E0CCF86}]\nInprocServer=/nowhere/libzelnor.so\n' \
  >"$home/.local/share/kismo/registry.ini"
chmod -R a+rX "$home/.local"
user_run "$prefix/bin/kismo" -HF=1 >"$work/out" 2>"$work/err"
check "the user's registry comes first" grep -q "/nowhere/libzelnor.so" "$work/err"

chmod -R u+w "$prefix"
finish "installed kismo"
