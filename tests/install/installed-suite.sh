#!/usr/bin/env bash
# The suite as `cmake --install` lays it out: installed into a temporary
# prefix, every program runs from there, a window program loads its window
# module from the installed lib/, and man(1) reads every manual page without
# a warning.
#
#   installed-suite.sh BUILD_DIR WINDOWS(ON|OFF)
#
# Exit 0 pass, 1 fail, 77 skip (man absent).
set -euo pipefail

build=$1
windows=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v man >/dev/null; then
  echo "SKIP: man is not installed (scripts/install-deps installs man-db)"
  exit 77
fi

prefix=$(mktemp -d "${TMPDIR:-/tmp}/installed-suite.XXXXXX")
window_pid=
cleanup() {
  if [ -n "$window_pid" ]; then kill "$window_pid" 2>/dev/null || true; fi
  rm -rf "$prefix"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null
# Nothing of the build folder may be needed any more: the programs run from a
# copy of the installed tree elsewhere.
moved=$prefix/moved
mkdir "$moved"
cp -a "$prefix/bin" "$prefix/share" "$moved/"
[ -d "$prefix/lib" ] && cp -a "$prefix/lib" "$moved/"

programs=(keyvane vistrel reeljoin reelrender)
for program in "${programs[@]}"; do
  exe=$moved/bin/$program
  [ -x "$exe" ] || { fail "$program is not installed in bin/"; continue; }
  version=$("$exe" --version) || fail "$program --version exits $?"
  [[ $version == "$program "* ]] || fail "$program --version printed '$version'"
  "$exe" -h | grep -q -- '--version' || fail "$program -h does not print the usage"

  page=$moved/share/man/man1/$program.1
  [ -f "$page" ] || { fail "share/man/man1/$program.1 is not installed"; continue; }
  # man -l reads the page; groff's warnings (--warnings) must stay empty.
  rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$prefix/man-warnings") || fail "man -l $program.1 exits $?"
  [ ! -s "$prefix/man-warnings" ] || fail "man -l $program.1 warns: $(cat "$prefix/man-warnings")"
  grep -q "^NAME" <<<"$rendered" || fail "$program.1 has no NAME section"
  grep -q -- "--version" <<<"$rendered" || fail "$program.1 does not list --version"
done
[ -f "$moved/share/doc/povanim/README.md" ] || fail "README.md is not installed in share/doc/povanim"
if [ -d "$root/docs" ] && ! diff -rq "$root/docs" "$moved/share/doc/povanim/docs" >/dev/null; then
  fail "docs/ is not installed in share/doc/povanim/docs"
fi

# A console job of each kind from the installed programs.
"$moved/bin/keyvane" --list "$root/examples/keyframe.pov" | grep -q '^BallPos (Vector)' ||
  fail "the installed keyvane does not list the example scene"
set +e
"$moved/bin/reeljoin" >/dev/null
status=$?
set -e
[ "$status" -eq 1 ] || fail "the installed reeljoin without names exits $status, not 1"

[ -f "$moved/lib/reeljoin_encoder.so" ] || fail "lib/reeljoin_encoder.so, reeljoin's encoder, is not installed"

if [ "$windows" = ON ]; then
  for module in keyvane_window vistrel_window; do
    [ -f "$moved/lib/$module.so" ] || fail "lib/$module.so is not installed"
  done
  # The window program maps its module from the installed lib/ and keeps its
  # window open; on Qt's offscreen platform no display is needed. It is
  # waited for as long as a busy machine needs, and stopped.
  QT_QPA_PLATFORM=offscreen "$moved/bin/keyvane" >"$prefix/window.log" 2>&1 &
  window_pid=$!
  loaded=
  for _ in $(seq 600); do
    if grep -q "$moved/lib/keyvane_window.so" "/proc/$window_pid/maps" 2>/dev/null; then
      loaded=yes
      break
    fi
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$loaded" ] || fail "the installed keyvane did not load lib/keyvane_window.so: $(cat "$prefix/window.log")"
  kill "$window_pid" 2>/dev/null || true
  wait "$window_pid" 2>/dev/null || true
  window_pid=
else
  modules=$(ls "$moved/lib" 2>/dev/null | grep _window || true)
  [ -z "$modules" ] || fail "a build without windows installs window modules: $modules"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS: the installed suite runs from $moved"
