#!/usr/bin/env bash
# End to end: scene -> keyvane/vistrel series -> reelrender (POV-Ray through
# GNU parallel) -> PNG or TGA -> reeljoin -> AVI, at a tiny size, checked against POV-Ray's own PNG render of each
# scene and against what ffmpeg decodes.
# It is the one check of the plain road (a keyed series, a camera move with
# its stop angle, PNG and run-length TGA renders): each program's POV-Ray
# peer tests check what it does not.
#
#   scene-to-movie.sh BINDIR
#
# Exit 0 pass, 1 fail, 77 skip (POV-Ray, GNU parallel or ffmpeg absent).
set -euo pipefail

bin=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in povray parallel ffmpeg ffprobe; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/scene-to-movie.XXXXXX")
trap 'rm -rf "$work"' EXIT
frames=6
width=32
height=24
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$root/scripts/demo" --bin "$bin" --out "$work" --size ${width}x${height} --frames $frames

# check_movie MOVIE DIR FIRST NAME RATE: frame count, size and rate as
# written, every scene of DIR parsed without a complaint, and frame k of the
# movie equal, pixel for pixel, to POV-Ray's PNG render of the k-th scene of
# DIR (numbered from FIRST).
check_movie() {
  local movie=$1 dir=$2 first=$3 name=$4 rate=$5
  local probe
  probe=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=nb_read_frames,width,height,r_frame_rate -of csv=p=0 "$movie")
  [ "$probe" = "$width,$height,$rate,$frames" ] ||
    fail "$movie: ffprobe says '$probe', expected '$width,$height,$rate,$frames'"
  # The demo keeps POV-Ray's messages only for a frame that failed.
  ls "$dir"/*.log >/dev/null 2>&1 && fail "$dir: POV-Ray logs of failed frames: $(ls "$dir"/*.log)"

  mkdir -p "$dir/decoded" "$dir/png"
  ffmpeg -v error -i "$movie" -pix_fmt rgb24 "$dir/decoded/%06d.ppm"
  local k scene stem
  for ((k = 0; k < frames; k++)); do
    stem=$(printf '%s%06d' "$name" $((first + k)))
    scene="$dir/$stem.pov"
    (cd "$dir" && povray +I"$stem.pov" +O"png/$stem.png" +W$width +H$height -D +FN > "png/$stem.log" 2>&1) ||
      { fail "POV-Ray could not render $scene to PNG"; continue; }
    if grep -E -q 'Parse Error|Parse Warning|Possible Parse Error' "$dir/png/$stem.log"; then
      fail "POV-Ray complained about $scene:"; grep -E 'Parse|line' "$dir/png/$stem.log" | head -5
    fi
    ffmpeg -v error -i "$dir/png/$stem.png" -pix_fmt rgb24 "$dir/png/$stem.ppm"
    cmp -s "$dir/png/$stem.ppm" "$dir/decoded/$(printf '%06d' $((k + 1))).ppm" ||
      fail "$movie frame $k differs from POV-Ray's render of $stem.pov"
  done
  cmp -s "$dir/decoded/000001.ppm" "$dir/decoded/$(printf '%06d' $frames).ppm" &&
    fail "$movie: the first and last frames are the same; nothing moves"
  return 0
}

check_movie "$work/keyframe.avi" "$work/keyframe" 1 ball 24/1
check_movie "$work/camera.avi" "$work/camera" 0 orbit 2997/100
# The MP4 beside each AVI: H.264 of every frame at the AVI's rate.
for movie in keyframe:24/1 camera:2997/100; do
  probe=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 "$work/${movie%:*}.mp4")
  [ "$probe" = "h264,$width,$height,${movie#*:},$frames" ] ||
    fail "$work/${movie%:*}.mp4: ffprobe says '$probe', expected 'h264,$width,$height,${movie#*:},$frames'"
done

# The keyframed values stand in the written scenes where the keys put them.
expect_line() {
  grep -F -x -q -- "$2" "$1" || fail "$1 lacks the line '$2'"
}
last=$(printf '%s/keyframe/ball%06d.pov' "$work" $frames)
expect_line "$work/keyframe/ball000001.pov" '#declare BallPos = <-2.500000,0.600000,0.000000>; '
expect_line "$last" '#declare BallPos = <1.80000,1.00000,0.50000>; '
expect_line "$last" '#declare BallRadius = 1.00000; '
expect_line "$work/keyframe/ball000001.pov" '#declare Sky = "day"; '
expect_line "$last" '#declare Sky = "dusk"; '
grep -q -F 'location <5.0000,3.0000,3.0000>' "$(printf '%s/camera/orbit%06d.pov' "$work" $((frames - 1)))" ||
  fail "the last camera frame does not stand at the stop location"
# The demo's orbit slowing to its stop (acceleration -20): frame 0 of 6 lies
# at 0.2593 of the way, 30.6 degrees round the 118-degree turn.
grep -q -F 'location <3.2018,2.7510,-5.7304>' "$work/camera/orbit000000.pov" ||
  fail "the first camera frame is not on the eased orbit"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "scene to movie: both chains passed"
