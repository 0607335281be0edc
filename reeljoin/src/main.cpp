// reeljoin: joins a numbered series of 24-bit TGA images into one
// uncompressed AVI movie at 29.97 frames per second.
//
//   reeljoin <first image without .tga> <movie without .avi>

#include <cstdio>
#include <string>
#include <vector>

#include "reeljoin/run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return reeljoin::run(args, stdout);
}
