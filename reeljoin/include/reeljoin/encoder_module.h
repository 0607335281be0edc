#pragma once

// The encoder module: the MP4, MKV, WebM and GIF writer (encoded_movie.h)
// with FFmpeg's libraries behind it lives in lib/reeljoin_encoder.so beside
// the program's bin/ folder, loaded the first time such a movie is written.
// An AVI run thus starts as small as ever (the libraries bring more than a
// hundred shared objects), and works where they are not installed.

#include <cstdio>
#include <memory>
#include <string>

#include "reeljoin/encoded_movie.h"

namespace reeljoin {

using EncoderFactory = MovieEncoder* (*)(std::FILE* out, const char* outPath);

// A new encoder over `out` (see EncodedMovie's constructor), from the
// factory set by SetEncoderFactory, else from the module, which is loaded
// once and stays loaded. Answers nullptr with `problem` set ("cannot load
// the encoder module: ..." in the loader's words) when the module cannot be
// found or loaded, or has no entry point.
std::unique_ptr<MovieEncoder> NewMovieEncoder(std::FILE* out, const std::string& outPath, std::string& problem);

// Makes NewMovieEncoder use `factory` in place of the module: for tests that
// run the program in-process, with the encoder linked in.
void SetEncoderFactory(EncoderFactory factory);

}  // namespace reeljoin
