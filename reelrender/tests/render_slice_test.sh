#!/usr/bin/env bash
# examples/render-slice.sh shares a series among the tasks of a job array:
# every scene goes to exactly one task, in order, shares differ by at most
# one, and the options reach reelrender after the scenes.
#
#   render_slice_test.sh SCRIPT
set -euo pipefail

# What the script reads from its surroundings comes from this test alone: make
# passes its own JOBS to every command it runs.
unset JOBS TASK_ID TASK_COUNT SLURM_CPUS_PER_TASK SLURM_ARRAY_TASK_ID SLURM_ARRAY_TASK_COUNT \
  SLURM_ARRAY_TASK_MIN SLURM_ARRAY_TASK_STEP SLURM_SUBMIT_DIR

script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/render-slice.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A stand-in reelrender that prints each argument on a line.
cat > "$work/reelrender" <<'STANDIN'
#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done
STANDIN
chmod +x "$work/reelrender"
mkdir "$work/shot"
for i in 01 02 03 04 05 06 07; do : > "$work/shot/frame $i.pov"; done

for tasks in 1 2 3 7 9; do
  : > "$work/all"
  for ((task = 0; task < tasks; task++)); do
    REELRENDER=$work/reelrender TASK_ID=$task TASK_COUNT=$tasks JOBS=3 \
      "$script" "$work/shot" 'frame*.pov' --size 32x24 -- +Q9 > "$work/out" 2> /dev/null ||
      fail "task $task of $tasks failed"
    [ -s "$work/out" ] || continue
    [ "$(sed -n 1,2p "$work/out" | paste -s -d ' ')" = "--jobs 3" ] || fail "task $task of $tasks: no --jobs 3 first"
    [ "$(tail -n 4 "$work/out" | paste -s -d ' ')" = "--size 32x24 -- +Q9" ] ||
      fail "task $task of $tasks: the options do not follow the scenes"
    share=$(grep -c '\.pov$' "$work/out" || true)
    [ "$share" -ge $((7 / tasks)) ] && [ "$share" -le $(((7 + tasks - 1) / tasks)) ] ||
      fail "task $task of $tasks renders $share frames"
    grep '\.pov$' "$work/out" >> "$work/all"
  done
  printf '%s\n' "$work/shot/frame "0{1..7}.pov | cmp -s - "$work/all" ||
    fail "$tasks tasks do not render every frame once, in order: $(cat "$work/all")"
done

# SLURM arrays numbered from 1, and in steps of 3 from 2: the same shares.
for array in "1 1" "2 3"; do
  read -r min step <<< "$array"
  : > "$work/all"
  for ((i = 0; i < 7; i++)); do
    SLURM_ARRAY_TASK_ID=$((min + i * step)) SLURM_ARRAY_TASK_MIN=$min SLURM_ARRAY_TASK_STEP=$step \
      SLURM_ARRAY_TASK_COUNT=7 REELRENDER=$work/reelrender "$script" "$work/shot" 'frame*.pov' \
      > "$work/out" 2> /dev/null || fail "SLURM task $((min + i * step)) from $min by $step failed"
    grep '\.pov$' "$work/out" >> "$work/all" || true
  done
  printf '%s\n' "$work/shot/frame "0{1..7}.pov | cmp -s - "$work/all" ||
    fail "the array from $min by $step does not render every frame once, in order: $(cat "$work/all")"
done
if SLURM_ARRAY_TASK_ID=4 SLURM_ARRAY_TASK_MIN=2 SLURM_ARRAY_TASK_STEP=3 SLURM_ARRAY_TASK_COUNT=7 \
  REELRENDER=$work/reelrender "$script" "$work/shot" 'frame*.pov' > /dev/null 2>&1; then
  fail "task 4 of an array from 2 by 3 was accepted"
fi

if SLURM_ARRAY_TASK_ID=3 SLURM_ARRAY_TASK_COUNT=3 REELRENDER=$work/reelrender "$script" "$work/shot" 'frame*.pov' \
  > /dev/null 2>&1; then
  fail "task 3 of 3 was accepted"
fi
if REELRENDER=$work/reelrender "$script" "$work/shot" 'none*.pov' > /dev/null 2>&1; then
  fail "a pattern that matches nothing was accepted"
fi

# A folder whose name starts with '-' reaches reelrender as a name.
mkdir "$work/-shot"
: > "$work/-shot/frame 01.pov"
whole_script=$(realpath -- "$script")
out=$(cd "$work" && REELRENDER=$work/reelrender "$whole_script" -shot 'frame*.pov' 2> /dev/null) ||
  fail "the folder -shot failed"
[ "$out" = "$(printf -- '--jobs\n%s\n./-shot/frame 01.pov' "$(nproc)")" ] ||
  fail "the scenes of the folder -shot are not named from ./: $out"

# sbatch runs a copy of the script from its spool folder: the reelrender of the
# folder it was submitted from is used, and $REELRENDER still comes first.
mkdir -p "$work/spool/slurmd" "$work/checkout/build/bin"
cp "$script" "$work/spool/slurmd/render-slice.sh"
printf '#!/bin/sh\necho submit-dir\n' > "$work/checkout/build/bin/reelrender"
chmod +x "$work/checkout/build/bin/reelrender"
out=$(SLURM_SUBMIT_DIR=$work/checkout "$work/spool/slurmd/render-slice.sh" "$work/shot" 'frame*.pov' 2> /dev/null) ||
  fail "the copy in the spool folder failed"
[ "$out" = submit-dir ] || fail "the copy in the spool folder did not run SLURM_SUBMIT_DIR's reelrender: $out"
# (The whole output is taken before its first line: a `head` in the pipe would
# end the stand-in early, and pipefail would count its SIGPIPE as a failure.)
out=$(SLURM_SUBMIT_DIR=$work/checkout REELRENDER=$work/reelrender "$work/spool/slurmd/render-slice.sh" \
  "$work/shot" 'frame*.pov' 2> /dev/null) || fail "the copy in the spool folder failed with REELRENDER"
out=${out%%$'\n'*}
[ "$out" = --jobs ] || fail "SLURM_SUBMIT_DIR's reelrender was run although REELRENDER was set: $out"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "render-slice: every share checked"
