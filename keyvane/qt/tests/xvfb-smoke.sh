#!/bin/sh
# Runs inside xvfb-run: starts keyvane, waits for its window "Keyvane" and
# for the window to be painted, takes a screenshot of the screen into SHOT
# (XWD), then presses Escape in the window and answers with keyvane's exit
# status.
#
#   xvfb-smoke.sh KEYVANE SHOT
set -u
keyvane=$1
shot=$2

"$keyvane" &
pid=$!
fail() {
  echo "$1" >&2
  kill "$pid" 2>/dev/null
  exit 90
}

# The time limits only end a run whose window never comes or never paints.
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Keyvane$' | head -n 1)
[ -n "$window" ] || fail "no window named Keyvane appeared"

# A mapped window may not have painted yet: its pixels are then all one value.
colours() { xwd -id "$window" -silent | od -An -v -tx4 | tr -s ' ' '\n' | sort -u | wc -l; }
tries=0
while [ "$(colours)" -lt 8 ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || fail "the window was never painted"
  sleep 0.1
done

xwd -root -silent > "$shot" || fail "xwd could not take the screenshot"
xdotool windowfocus --sync "$window" key Escape
wait "$pid"
