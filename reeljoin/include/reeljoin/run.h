#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace reeljoin {

// One run of the program. `args` are the command-line arguments after the
// program name, as command_line.h reads them: the options, the first image's
// name and the movie's name (further names are ignored). The image FIRST.tga,
// the next name of the series and so on, up to the first name that does not
// open or the --frames count, become the frames of the movie at the --fps
// rate. Every message goes to `console`.
//
// Answers the exit status: 0 for a complete movie and for --help and
// --version (1 when their text could not be written), 1 for a usage error
// (its line and the usage text printed) and for every error stop. The movie is written to a temporary file beside the
// output and renamed only when complete, so a stopped run leaves no output
// and an earlier file of the output's name untouched.
int run(const std::vector<std::string>& args, std::FILE* console);

}  // namespace reeljoin
