#!/usr/bin/env bash
# The suite configured with SUITE_WINDOWS=OFF: no Qt is looked for, no window
# module or window test exists, the four console programs build and run
# (installed too: tests/install/installed-suite.sh), and keyvane and vistrel
# started without arguments say that this build has no windows (exit 2).
#
#   no-windows.sh SOURCE_DIR WORK_DIR
#
# WORK_DIR is made afresh (a build folder of its own). Exit 0 pass, 1 fail.
set -euo pipefail

source=$1
build=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$build"
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUITE_WINDOWS=OFF -DSUITE_TESTS=ON \
  >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
rm -f "$build.configure.log"
! grep -q '^Qt6_DIR:' "$build/CMakeCache.txt" || fail "the configuration looked for Qt 6"
targets=$(cmake --build "$build" --target help)
qt_targets=$(grep -E '_window|_widgets|ui_tests|suite_qt' <<<"$targets" || true)
[ -z "$qt_targets" ] || fail "targets that need Qt: $qt_targets"

# The programs and their manual pages; the tests' own build is the main
# build's business.
cmake --build "$build" -j 4 --target keyvane vistrel reeljoin reelrender manual_pages >"$build.build.log" 2>&1 ||
  { tail -50 "$build.build.log"; exit 1; }
rm -f "$build.build.log"
for program in keyvane vistrel reeljoin reelrender; do
  if readelf -d "$build/bin/$program" | grep NEEDED | grep -q Qt; then fail "$program links Qt"; fi
done
windows=$(ls "$build/lib" 2>/dev/null | grep _window || true)
[ -z "$windows" ] || fail "window modules were built: $windows"

for program in keyvane vistrel; do
  set +e
  said=$("$build/bin/$program" 2>&1 </dev/null)
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "$program without arguments exits $status, not 2"
  expected="$program: this $program was built without windows (SUITE_WINDOWS=OFF); it runs on the console only: see $program --help"
  [ "$said" = "$expected" ] || fail "$program without arguments says '$said'"
done

"$source/tests/install/installed-suite.sh" "$build" OFF || fail "the installed suite without windows"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS: the suite without windows"
