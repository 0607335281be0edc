#!/usr/bin/env bash
# One task of a batch system's job array: renders its slice of a scene series
# with reelrender on the cores the batch system gave it. Submit it once as an
# array of as many tasks as you like; each renders every scene of its
# contiguous share, and a task that is run again (a node lost, a time limit
# hit) renders only the frames its earlier run did not finish.
#
#   sbatch --array=0-9 --cpus-per-task=16 examples/render-slice.sh out 'ball*.pov' [REELRENDER-OPTION...]
#
# It runs $REELRENDER if set, else build/bin/reelrender of this checkout, else
# that of the folder sbatch was run from ($SLURM_SUBMIT_DIR: submit from the
# checkout), else reelrender on PATH.
#
# SLURM sets SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_COUNT, SLURM_ARRAY_TASK_MIN,
# SLURM_ARRAY_TASK_STEP and SLURM_CPUS_PER_TASK, so the array may be numbered
# from 0 or 1 or in steps; under another batch system set TASK_ID (0, 1, ...),
# TASK_COUNT and, if you like, JOBS from its own variables, e.g. for PBS
# TASK_ID=$PBS_ARRAY_INDEX. Without any of them the script is the whole
# series as one task on all cores of this machine.
#
# Join the movie when every task is done, e.g. as a job that waits for the
# array (sbatch --dependency=afterok:ARRAY_JOB_ID ...): the frames are all
# rendered then, so this only joins them:
#
#   reelrender --movie out/ball --fps 24 out/ball*.pov
#
# Exit status: reelrender's (0 when every frame of the slice is rendered).
#SBATCH --job-name=reelrender
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: render-slice.sh FOLDER PATTERN [REELRENDER-OPTION...]" >&2
  exit 2
fi
folder=$1
pattern=$2
shift 2
# A folder named with a leading '-' would make every scene read as an option.
case $folder in -*) folder=./$folder ;; esac

# SLURM numbers an array's tasks as they were submitted (--array=1-10,
# --array=0-18:2); the slice is the task's place in that range.
if [ -n "${SLURM_ARRAY_TASK_ID:-}" ]; then
  offset=$((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-0}))
  step=${SLURM_ARRAY_TASK_STEP:-1}
  if [ "$offset" -lt 0 ] || [ "$step" -lt 1 ] || [ $((offset % step)) -ne 0 ]; then
    echo "render-slice.sh: task $SLURM_ARRAY_TASK_ID is not in the array from ${SLURM_ARRAY_TASK_MIN:-0} by $step" >&2
    exit 2
  fi
  task=$((offset / step))
else
  task=${TASK_ID:-0}
fi
tasks=${SLURM_ARRAY_TASK_COUNT:-${TASK_COUNT:-1}}
jobs=${SLURM_CPUS_PER_TASK:-${JOBS:-$(nproc)}}

shopt -s nullglob
scenes=("$folder"/$pattern)
count=${#scenes[@]}
if [ "$count" -eq 0 ]; then
  echo "render-slice.sh: no scene matches $folder/$pattern" >&2
  exit 2
fi
if [ "$task" -ge "$tasks" ]; then
  echo "render-slice.sh: task $task of $tasks does not exist" >&2
  exit 2
fi

# Task t renders scenes [t*count/tasks, (t+1)*count/tasks): shares differ by
# at most one frame, and a task with none has nothing to do.
first=$((task * count / tasks))
end=$(((task + 1) * count / tasks))
[ "$end" -gt "$first" ] || exit 0
slice=("${scenes[@]:first:end-first}")
echo "render-slice.sh: task $task of $tasks renders ${#slice[@]} of $count frames on $jobs cores" >&2

# $REELRENDER if set, else reelrender from this checkout's build, else from the
# build of the folder sbatch was run from (sbatch runs a copy of this script
# from its spool folder, so $0 is not in the checkout there), else on PATH.
here=$(cd "$(dirname "$0")/.." && pwd)
reelrender=reelrender
if [ -x "$here/build/bin/reelrender" ]; then
  reelrender=$here/build/bin/reelrender
elif [ -n "${SLURM_SUBMIT_DIR:-}" ] && [ -x "$SLURM_SUBMIT_DIR/build/bin/reelrender" ]; then
  reelrender=$SLURM_SUBMIT_DIR/build/bin/reelrender
fi
reelrender=${REELRENDER:-$reelrender}
# The scenes first: options may follow them, and "--" hands the rest to POV-Ray.
exec "$reelrender" --jobs "$jobs" "${slice[@]}" "$@"
