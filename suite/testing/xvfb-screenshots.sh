#!/bin/sh
# Screenshots of a window program as a user sees it: in Xvfb under the openbox
# window manager, the program is started, the steps of STEPS are run (a shell
# fragment, sourced, that opens the windows and shoots them with the functions
# below) and then Escape in the main window must end the program with status
# 0. Each window must come up with its title and, in DejaVu Sans, its size in
# pixels; each screenshot is OUT/NAME.png.
#
#   xvfb-screenshots.sh PROGRAM STEPS OUT
#
# STEPS may use:
#   window TITLE          the id of the window titled exactly TITLE
#   expect_size ID SIZE   window ID's inside is SIZE (WIDTHxHEIGHT, or WIDTHx)
#   shoot NAME ID         OUT/NAME.png, once window ID shows painted
#   popup                 wait until the program shows a second window (a menu)
#   press ID KEYS         KEYS (xdotool's names) in window ID
#   fail TEXT             end the test failed with TEXT
# and must leave the id of the program's main window in $main.
# Exit status 77 (skipped) where a tool is missing.
set -u
if [ "${1:-}" != --inside ]; then
  for tool in xvfb-run openbox xdotool xwd xwininfo ffmpeg fc-match; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps installs it)"; exit 77; }
  done
  mkdir -p "$3" || exit 1
  exec xvfb-run -a -s "-screen 0 800x600x24" sh "$0" --inside "$1" "$2" "$3"
fi
program=$2
steps=$3
out=$4
name=$(basename "$program")
pid=
fail() {
  echo "$1" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  exit 1
}

# The time limits only end a run whose window never comes or never paints;
# they are generous, for a machine whose cores are all busy.
rm -f "$out/.wm-ready"
openbox --sm-disable --startup "touch $out/.wm-ready" >/dev/null 2>&1 &
wm=$!
tries=0
until [ -e "$out/.wm-ready" ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 600 ] || fail "openbox never started"
  sleep 0.1
done
rm -f "$out/.wm-ready"

window() {
  found=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
  [ -n "$found" ] || fail "no window titled $1 appeared"
  echo "$found"
}

# True when most of window $2 in the XWD screenshot $1 has the face colour of
# Qt's Fusion style (#efefef): until the window has painted, its place on
# the screen holds whatever was there, or black.
painted() {
  geometry=$(xwininfo -id "$2" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
      /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w ":" h ":" x ":" y }')
  ffmpeg -loglevel error -i "$1" -vf "crop=$geometry" -f rawvideo -pix_fmt rgb24 - | od -An -v -tx1 -w3 |
    awk '$1 $2 $3 == "efefef" { face++ } END { exit !(face * 2 > NR) }'
}

# Under Xvfb a dialog that openbox has framed may stay unpainted on the
# screen until it is exposed again; a move off its first place exposes it.
shoot() {
  tries=0
  until xwd -root -silent > "$out/$1.xwd" && painted "$out/$1.xwd" "$2"; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || fail "the window of $1 was never painted"
    if [ $((tries % 10)) -eq 0 ]; then
      xdotool windowmove --sync "$2" $(xwininfo -id "$2" | awk '/Absolute upper-left X:/ { x = $4 }
          /Absolute upper-left Y:/ { y = $4 } END { print x + 40, y + 120 }') 2>/dev/null
    fi
    sleep 0.1
  done
  ffmpeg -loglevel error -y -i "$out/$1.xwd" "$out/$1.png" || fail "ffmpeg could not convert $1"
  rm -f "$out/$1.xwd"
}

expect_size() {
  [ "$(fc-match -f '%{family}' 'DejaVu Sans')" = "DejaVu Sans" ] || return 0
  size=$(xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  case "$size" in $2*) ;; *) fail "window $1 is $size, not $2" ;; esac
}

popup() {
  tries=0
  until [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 2 ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || fail "no menu opened"
    sleep 0.1
  done
}

press() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  xdotool key "$2"
}

"$program" &
pid=$!
main=
. "$steps"
[ -n "$main" ] || fail "$steps named no main window"

press "$main" Escape
tries=0
while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 600 ]; do
  tries=$((tries + 1))
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Escape did not end $name"
wait "$pid"
status=$?
kill "$wm" 2>/dev/null
[ "$status" -eq 0 ] || fail "$name ended with status $status"
