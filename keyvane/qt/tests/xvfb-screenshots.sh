#!/bin/sh
# Screenshots of keyvane's windows as a user sees them: in Xvfb under the
# openbox window manager, the main window, the About box (Alt+B, A), the
# Insert Keyframe dialog (Alt+A) and the open Edit menu (Alt+E), each as
# OUT/NAME.png. Each window must come
# up with its title and, in DejaVu Sans, its size in pixels; the program must
# end with status 0 after Escape.
#
#   xvfb-screenshots.sh KEYVANE OUT
# Exit status 77 (skipped) where a tool is missing.
set -u
if [ "${1:-}" != --inside ]; then
  for tool in xvfb-run openbox xdotool xwd xwininfo ffmpeg fc-match; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps installs it)"; exit 77; }
  done
  mkdir -p "$2" || exit 1
  exec xvfb-run -a -s "-screen 0 800x600x24" sh "$0" --inside "$1" "$2"
fi
keyvane=$2
out=$3
pid=
fail() {
  echo "$1" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  exit 1
}

# The time limits only end a run whose window never comes or never paints.
rm -f "$out/.wm-ready"
openbox --sm-disable --startup "touch $out/.wm-ready" >/dev/null 2>&1 &
wm=$!
tries=0
until [ -e "$out/.wm-ready" ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 300 ] || fail "openbox never started"
  sleep 0.1
done
rm -f "$out/.wm-ready"

# The window titled exactly $1.
window() {
  found=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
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

# The screen as OUT/$1.png, once window $2 shows painted on it. Under Xvfb
# a dialog that openbox has framed may stay unpainted on the screen until it
# is exposed again; a move off its first place exposes it.
shoot() {
  tries=0
  until xwd -root -silent > "$out/$1.xwd" && painted "$out/$1.xwd" "$2"; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || fail "the window of $1 was never painted"
    if [ $((tries % 10)) -eq 0 ]; then
      xdotool windowmove --sync "$2" $(xwininfo -id "$2" | awk '/Absolute upper-left X:/ { x = $4 }
          /Absolute upper-left Y:/ { y = $4 } END { print x + 40, y + 120 }') 2>/dev/null
    fi
    sleep 0.1
  done
  ffmpeg -loglevel error -y -i "$out/$1.xwd" "$out/$1.png" || fail "ffmpeg could not convert $1"
  rm -f "$out/$1.xwd"
}

# Window $1's inside is $2 (WIDTHxHEIGHT, or WIDTHx for the width alone) in DejaVu Sans.
expect_size() {
  [ "$(fc-match -f '%{family}' 'DejaVu Sans')" = "DejaVu Sans" ] || return 0
  size=$(xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  case "$size" in $2*) ;; *) fail "window $1 is $size, not $2" ;; esac
}

# Waits until program $1 shows a second window (an open menu).
popup() {
  tries=0
  until [ "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l)" -ge 2 ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || fail "no menu opened"
    sleep 0.1
  done
}

press() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  xdotool key "$2"
}

"$keyvane" &
pid=$!
main=$(window Keyvane) || exit 1
expect_size "$main" 445x
shoot main "$main"

press "$main" alt+b
popup "$pid"
xdotool key a
about=$(window "About Keyvane") || exit 1
expect_size "$about" 266x89
shoot about "$about"
press "$about" Escape

press "$main" alt+a
insert=$(window "Insert Keyframe") || exit 1
expect_size "$insert" 215x193
shoot insert-keyframe "$insert"
press "$insert" Escape

press "$main" alt+e
popup "$pid"
shoot edit-menu "$main"
# The first Escape closes the menu, the second leaves the menu bar; the
# Escape below ends the program.
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 0.3

press "$main" Escape
tries=0
while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 300 ]; do
  tries=$((tries + 1))
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Escape did not end keyvane"
wait "$pid"
status=$?
kill "$wm" 2>/dev/null
[ "$status" -eq 0 ] || fail "keyvane ended with status $status"
