#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace reeljoin {

// One run of the program. `args` are the command-line arguments after the
// program name: the first image's name and the movie's name, both without
// extension (further ones are ignored). The images series.tga, the next name
// of the series and so on, up to the first name that does not open, become
// the frames of output.avi. Every message goes to `console`.
//
// Answers the exit status: 0 for a complete movie, 1 for the usage text and
// for every error stop. The movie is written to a temporary file beside the
// output and renamed only when complete, so a stopped run leaves no output
// and an earlier file of the output's name untouched.
int run(const std::vector<std::string>& args, std::FILE* console);

}  // namespace reeljoin
