#!/bin/sh
# A test without a TIMEOUT that blocks (a FIFO opened for reading, a child
# that never ends) would hang the whole run; with one it fails. This script
# lists the tests of a build that have none and fails when there is one.
#
#   every-test-has-a-timeout.sh CTEST BUILD-FOLDER
#
# Tests registered by gtest_discover_tests exist only once their program is
# built, so the check runs as a test itself, when they all do. It reads
# ctest's JSON listing as ctest lays it out: a test's own "name" six blanks
# in, a property's ten.
set -u
ctest=$1
build=$2
listing=$("$ctest" --test-dir "$build" --show-only=json-v1) || { echo "$ctest --show-only=json-v1 failed" >&2; exit 1; }
printf '%s\n' "$listing" | awk '
  /^    \{/ { name = ""; timed = 0 }
  /^      "name" : / { name = $0; sub(/^      "name" : "/, "", name); sub(/",?$/, "", name); tests++ }
  /^          "name" : "TIMEOUT"/ { timed = 1 }
  /^    \}/ { if (!timed) { without++; print "  " name } }
  END {
    if (tests == 0) { print "no tests found in the listing" > "/dev/stderr"; exit 1 }
    if (without) { print without " of " tests " tests have no TIMEOUT" > "/dev/stderr"; exit 1 }
    print "all " tests " tests have a TIMEOUT"
  }'
