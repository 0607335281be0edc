#pragma once

// The GNU parallel run that renders a list of frames.
//
// No text of the user's (scene names, --with files, POV-Ray options) enters
// the command that the shells here and on the remote machines read. Each
// reaches the job as a value of one of parallel's input sources, files of
// NUL-terminated values linked line by line (--link; a source of one value
// serves every job), which parallel quotes itself for every shell it passes.
// A job of several frames takes their values from one value of its own, the
// values in hexadecimal, which a perl expression of parallel's ({=N ...=})
// turns back into words, each quoted by parallel alike.
// The command is fixed text: `sh -c 'SCRIPT' sh` followed by the replacement
// strings, so it reads the same under any login shell. SCRIPT runs in the
// scene's folder, has POV-Ray write the temporary name, and renames that to
// the image only when POV-Ray succeeded and wrote a file; otherwise it
// removes it and POV-Ray's render state beside it. Every name it hands on
// reads as a name: the folder and the paths below the root start with "./",
// POV-Ray's with +I and +O, and mv and rm are given "--". Everything it and POV-Ray print is the job's standard output,
// which --results keeps per job in the scratch folder: that is the log.
//
// With --hosts every job runs in a fresh scratch folder (--workdir ...) that
// receives the scene and the --with files by their paths below the root
// (a symbolic link as the file it leads to),
// sends the image back and is removed afterwards (--cleanup). A job on this
// machine (the login ":") is handed no files, so SCRIPT first goes to the
// root there.

#include <string>
#include <utility>
#include <vector>

#include "reelrender/command_line.h"
#include "reelrender/frame_plan.h"

namespace reelrender {

struct ParallelRun {
  // The program's name ("parallel", found on PATH) and its arguments.
  std::vector<std::string> argv;
  // Files the caller must write before starting it: a path in the scratch
  // folder and its whole contents.
  std::vector<std::pair<std::string, std::string>> inputFiles;
  // parallel's job log: one line per job, by sequence number (1 for the
  // first frame to render).
  std::string joblog;
  // The folder whose "N/stdout" and "N/stderr" hold job N's output.
  std::string results;
  // Empty when each job renders one frame, frame N being job N. Else the jobs
  // render several frames each (frame_groups.h) and this folder holds what
  // each frame's tries left (frame_records.h); joblog and results then say
  // only how the jobs ended.
  std::string frameRecords;
  // With frameRecords, the frames each job renders in turn, by job in
  // parallel's order: their positions in the run's `frames`.
  std::vector<std::vector<std::size_t>> groups;
};

// The shell script each job runs, for the request's format, size and
// antialiasing: positional arguments root, folder, scene, image and the
// temporary name's stem (Frame::tempStem), then the POV-Ray options after
// "--".
std::string FrameScript(const RenderRequest& request);

// The shell script each job runs when jobs render several frames: positional
// arguments root, the records folder, a clock animation's options (+KFI,
// +KFF, +KI and +KF but with motion blur, +KC if cyclic) and the number of
// frames, then for each frame its number in the run (1 for the first frame to
// render), folder, scene, image and temporary name's stem, a clock
// animation's POV-Ray output name and frame number too and, with motion blur,
// the sub-frame's own +KI and +KF (motion_blur.h), then the POV-Ray options.
// With a report, it marks each frame's start and end on the job's standard
// error (run_monitor.h, K counting the job's frames), a frame whose try
// succeeded before (a try of the job again passes it over) as ended with 0. It renders each frame
// whose try has not succeeded yet as FrameScript does, in the frame's folder,
// its output the frame's messages and, with --timeout, each try stopped when
// its time runs out (coreutils' timeout); it ends with status 1 when a
// frame's try failed, so that parallel tries the job once more.
std::string FramesScript(const RenderRequest& request);

// The run of parallel that renders `frames` (frames of `plan`, in order)
// with the request's options, using `scratch` (an empty folder of the caller's)
// for its files. Every failing job is tried twice in all (--retries 2), on another
// machine when there is one. The request's --jobs is parallel's; without it
// and with --hosts, every machine renders kRunsPerCore frames a core
// (suite/job_count.h) of those parallel counts for it; without either, parallel's
// default, one a core (run() gives the request its jobs first). On this
// machine alone, with many frames for each of the request's --jobs, each job
// renders several frames (frame_groups.h), each frame tried twice in all as
// before and its try stopped by --timeout as before; with --hosts, with few
// frames, and with a frame whose names are very long (hundreds of bytes),
// each job renders one.
ParallelRun MakeParallelRun(const RenderRequest& request, const FramePlan& plan,
                            const std::vector<const Frame*>& frames, const std::string& scratch);

}  // namespace reelrender
