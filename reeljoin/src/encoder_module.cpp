/*
 * Creates movie encoders through a factory function, taken from a shared library that is loaded
 * when the first encoder is wanted. A factory set beforehand with SetEncoderFactory is used
 * instead, and the library is then not opened. The factory found is kept for later calls; on
 * failure the result is null and `problem` says why.
 */
#include "reeljoin/encoder_module.h"

#include <dlfcn.h>

#include "suite/app/module_path.h"

namespace reeljoin {

namespace {

EncoderFactory g_factory = nullptr;

}  // namespace

void SetEncoderFactory(EncoderFactory factory) { g_factory = factory; }

std::unique_ptr<MovieEncoder> NewMovieEncoder(std::FILE* out, const std::string& outPath, std::string& problem) {
  if (g_factory == nullptr) {
    const std::string path = suite::app::ModulePath("reeljoin_encoder.so");
    if (path.empty()) {
      problem = "cannot find the encoder module: /proc/self/exe is not readable";
      return nullptr;
    }
    // RTLD_NOW makes unresolved functions fail here, where dlerror can explain them, not in the
    // middle of a movie. The module stays loaded because the encoders' code lives in it.
    void* const module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      problem = std::string("cannot load the encoder module: ") + dlerror();
      return nullptr;
    }
    g_factory = reinterpret_cast<EncoderFactory>(dlsym(module, "reeljoin_new_encoder"));
    if (g_factory == nullptr) {
      problem = "cannot load the encoder module: " + path + " has no reeljoin_new_encoder";
      return nullptr;
    }
  }
  std::unique_ptr<MovieEncoder> encoder(g_factory(out, outPath.c_str()));
  if (!encoder) problem = "out of memory";
  return encoder;
}

}  // namespace reeljoin
