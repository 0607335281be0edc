// reeljoin: joins a numbered series of TGA or PNG images into one
// uncompressed AVI movie.
//
//   reeljoin [--fps RATE] [--frames N] FIRST MOVIE

#include <cstdio>
#include <string>
#include <vector>

#include "reeljoin/run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return reeljoin::run(args, stdout);
}
