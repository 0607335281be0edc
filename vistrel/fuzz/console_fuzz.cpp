// vistrel's command line: the input's NUL-separated words read as the console
// reads them, up to the job (no file is opened), and what it prints checked
// against what the usage promises (suite/testing/fuzz_words.h).
#include <cstddef>
#include <cstdint>

#include "console.h"
#include "suite/testing/fuzz_words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return suite::fuzz::FuzzConsoleArguments("vistrel", vistrel::ui::CheckArguments, data, size);
}
