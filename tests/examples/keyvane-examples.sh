#!/usr/bin/env bash
# keyvane over the example scenes POV-Ray ships: scenes nobody here wrote.
#
#   keyvane-examples.sh BINDIR [SCENE.pov ...]
#
# For every example scene (or the ones named) that POV-Ray renders quickly,
# keyvane writes two series: "plain", one frame without keys, and, when the
# scene has a Vector, "keyed", two frames with its first Vector keyed to
# <1,1,1> (or <1,1>) at frame 3, so frame 2 moves it halfway. Each written
# frame must parse and render in POV-Ray and still declare every #declare
# name of the original; the plain frame and frame 1 of the keyed series,
# which holds the first keyframe (the scene's own value), must render the
# same picture as the original.
#
# Prints one line per failure and the counts; exit 0 when nothing failed, 1
# otherwise, 77 (skip) without POV-Ray, ffmpeg or the examples (Debian's
# povray-examples). JOBS sets the number of scenes checked at once.
set -euo pipefail

bin=$(cd "$1" && pwd)
shift
examples=/usr/share/povray-3.7/scenes
for tool in povray ffmpeg; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps installs it)"; exit 77; }
done
[ -d "$examples" ] || { echo "SKIP: no example scenes in $examples (the package povray-examples)"; exit 77; }

work=$(mktemp -d /tmp/keyvane-examples.XXXXXX)  # POV-Ray may write only below /tmp or its folder
trap 'rm -rf "$work"' EXIT
export bin work
# One render, small, on one thread so radiosity and photons give the same
# picture every time. An original that takes longer than render_seconds is
# not quick and left out; its frames, which take as long, get frame_seconds,
# so only a frame that hangs fails however busy the machine is.
export render_seconds=8 frame_seconds=120
export size="+W16 +H12"

# render SCENE STEM [SECONDS]: STEM.ppm from SCENE in the current folder;
# the log in STEM.log. Status 124 when it took longer than SECONDS.
render() {
  timeout "${3:-$frame_seconds}" povray +I"$1" +O"$2.png" $size -D +FN +WT1 -GD -GR -GS > "$2.log" 2>&1 &&
    ffmpeg -v error -y -i "$2.png" -pix_fmt rgb24 "$2.ppm" 2>> "$2.log"
}

# declared FILE: every name that follows a #declare, sorted, once each.
declared() {
  grep -o -i -E '#declare[[:space:]]+[A-Za-z_][A-Za-z0-9_]*' "$1" | awk '{ print $2 }' | sort -u || true
}

# check_frame WHAT FRAME [any]: FRAME parses and renders, declares every
# name the original declares and, unless "any" is given, renders like
# original.ppm. Prints the outcome word.
check_frame() {
  local what=$1 frame=$2 picture=${3:-same}
  if ! render "$frame" "$what"; then
    echo "$what broken: $(grep -m 1 -E 'Parse Error|rror' "$what.log" | cut -c 1-120)"
  elif [ -n "$(comm -23 <(declared original.pov) <(declared "$frame"))" ]; then
    echo "$what lost: $(comm -23 <(declared original.pov) <(declared "$frame") | head -3 | tr '\n' ' ')"
  elif [ "$picture" = same ] && ! cmp -s original.ppm "$what.ppm"; then
    echo "$what changed"
  else
    echo "$what ok"
  fi
}

# check_scene PATH: one line per series, "plain|keyed ok|broken|lost|changed|refused ...",
# or for the scene "slow" when the original does not render in time,
# "unrendered" when POV-Ray cannot render it on its own (it needs an .ini
# file, a missing input, or fails), "none" without declarations.
check_scene() {
  local scene=$1 id folder
  id=$(echo "${scene#"$examples"/}" | tr '/' '_')
  folder=$work/${id%.pov}
  mkdir "$folder"
  # The scene's folder as links (its include files, images, data), the scene a copy.
  ln -s "$(dirname "$scene")"/* "$folder"/
  rm "$folder/$(basename "$scene")"
  cp "$scene" "$folder/original.pov"
  cd "$folder"
  local status=0
  render original.pov original "$render_seconds" || status=$?
  if [ $status -eq 124 ]; then
    echo "$id slow"
    return
  elif [ $status -ne 0 ]; then
    echo "$id unrendered"
    return
  fi
  "$bin/keyvane" --list original.pov > list.txt 2> list.err || true
  if [ ! -s list.txt ]; then
    echo "$id none"
    return
  fi
  if "$bin/keyvane" --frames 1 --series plain.pov original.pov > plain.err 2>&1; then
    echo "$id $(check_frame plain plain000001.pov)"
  else
    echo "$id plain refused: $(head -c 120 plain.err | tr '\n' ' ')"
  fi
  # The first Vector, keyed at frame 3 with as many components as it has.
  local vector key
  vector=$(awk -F ' [(]Vector[)]: ' 'NF > 1 { print $1; exit }' list.txt)
  [ -n "$vector" ] || return 0
  key=$(awk -F ' [(]Vector[)]: ' -v name="$vector" '$1 == name { split($2, v, " [|] "); print (gsub(/,/, ",", v[1]) == 1) ? "<1,1>" : "<1,1,1>"; exit }' list.txt)
  if "$bin/keyvane" --key "$vector" 3 "$key" --frames 2 --series keyed.pov original.pov > keyed.err 2>&1; then
    echo "$id $(check_frame keyed keyed000001.pov) ($vector)"
    echo "$id $(check_frame moved keyed000002.pov any) ($vector)"
  else
    echo "$id keyed refused ($vector): $(head -c 120 keyed.err | tr '\n' ' ')"
  fi
}
export -f render declared check_frame check_scene
export examples

if [ $# -gt 0 ]; then
  printf '%s\n' "$@"
else
  find -L "$examples" -name '*.pov' | sort
fi > "$work/scenes.txt"
# Half the cores, two at least and eight at most: ctest runs other tests
# beside this one, and on two cores one render at a time took 12 minutes.
jobs=$((($(nproc) + 1) / 2))
((jobs >= 2)) || jobs=2
((jobs <= 8)) || jobs=8
jobs=${JOBS:-$jobs}
xargs -a "$work/scenes.txt" -P "$jobs" -I {} bash -c 'check_scene "$1"' _ {} > "$work/results.txt"

count() { grep -c -E "$1" "$work/results.txt" || true; }
grep -E ' (broken|lost|changed|refused)' "$work/results.txt" | sort | sed 's/^/FAIL: /' || true
total=$(wc -l < "$work/scenes.txt")
echo "example scenes: $total; not rendered within ${render_seconds}s at 16x12: $(count ' slow$');" \
  "not rendered by POV-Ray alone: $(count ' unrendered$'); without declarations: $(count ' none$')"
for what in plain keyed moved; do
  echo "$what: $(count " $what ok") of $(count " $what ") frames parse, keep every name$([ $what = moved ] || echo ' and render like the original')" \
    "(broken $(count " $what broken"), lost names $(count " $what lost"), changed picture $(count " $what changed")," \
    "refused $(count " $what refused"))"
done
! grep -q -E ' (broken|lost|changed|refused)' "$work/results.txt"
