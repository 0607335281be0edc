#pragma once

#include <string>
#include <vector>

namespace reelrender {

// One run of the program. `args` are the command-line arguments after the
// program name (see command_line.h); `program_folder` is the folder the
// program itself lies in, where reeljoin is looked for first (else on PATH).
//
// Renders every scene not yet rendered (every scene with --force) through GNU
// parallel, then, with --movie and once every frame is rendered, joins the
// images with reeljoin. --help and --version print to standard output; every
// other message goes to standard error. Progress and the closing count are
// shown only when standard error is a terminal; a failure is always reported,
// with the log kept for each frame that failed.
//
// Answers the exit status: 0 when every frame is rendered (and the movie
// joined), 1 when a frame is not (failed, or the run was interrupted) or
// the movie failed, 2 for a usage error, including a file named that cannot
// be used. A stopped run leaves no image under its final name that POV-Ray
// did not finish.
int run(const std::vector<std::string>& args, const std::string& program_folder);

}  // namespace reelrender
