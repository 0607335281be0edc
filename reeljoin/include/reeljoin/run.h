#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace reeljoin {

// One run of the program. `args` are the command-line arguments after the
// program name, as command_line.h reads them: the options, the first image's
// name and the movie's name. The image FIRST.tga
// (or FIRST.png when there is no FIRST.tga, or FIRST with the extension it
// was given), the next name of the series and so on, up to the first name
// that does not exist or the --frames count, become the frames of the movie
// at the --fps rate. The series is counted before it is joined, since a
// movie past 1 GiB is laid out in parts (avi_writer.h); an image that
// appears after the count is not joined. Every other message goes to `console`.
//
// Answers the exit status: 0 for a complete movie and for --help and
// --version (1 when their text could not be written), 1 for fewer than two
// names (the usage text printed) and for every error stop, 2 for any other
// usage error, whose "reeljoin: PROBLEM", blank line and usage text go to
// standard error. The movie
// is written to a temporary file beside the output and renamed only when
// complete, so a stopped run leaves no output and an earlier file of the
// output's name untouched.
int run(const std::vector<std::string>& args, std::FILE* console);

}  // namespace reeljoin
