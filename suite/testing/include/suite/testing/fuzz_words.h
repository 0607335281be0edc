// A fuzz input as a command line, for the targets that fuzz the programs'
// option parsing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace suite::fuzz {

// The input's words: the bytes between NUL bytes, as a shell would pass them
// (a word may be empty), at most `maxWords` of them.
inline std::vector<std::string> FuzzWords(const std::uint8_t* data, std::size_t size, std::size_t maxWords = 64) {
  std::vector<std::string> words;
  if (size == 0) return words;
  words.emplace_back();
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      words.back() += static_cast<char>(data[i]);
    } else if (words.size() < maxWords) {
      words.emplace_back();
    } else {
      break;
    }
  }
  return words;
}

// Pointers to the words, as main's argv holds them; valid while `words` is.
inline std::vector<const char*> FuzzArgv(const std::vector<std::string>& words) {
  std::vector<const char*> argv;
  argv.reserve(words.size());
  for (const std::string& word : words) argv.push_back(word.c_str());
  return argv;
}

// A console's reading of its command line up to the job: prints what the
// words answer without a job and returns its status (0 for a job).
using CheckArgumentsFunction = int (*)(std::span<const char* const>, std::ostream&, std::ostream&);

// One fuzz input through `check`, which must keep the suite's promise: a
// usage error (status 2) prints nothing on the output and "PROGRAM: WHAT IS
// WRONG", a blank line and --help's usage on the errors; anything else is
// status 0 with nothing on the errors. Aborts, for the fuzzer, when not.
inline int FuzzConsoleArguments(std::string_view program, CheckArgumentsFunction check, const std::uint8_t* data,
                                std::size_t size) {
  static const std::string usage = [check] {
    const char* help[] = {"--help"};
    std::ostringstream out, err;
    check(help, out, err);
    return out.str();
  }();
  const std::vector<std::string> words = FuzzWords(data, size);
  const std::vector<const char*> argv = FuzzArgv(words);
  std::ostringstream out, err;
  const int status = check(argv, out, err);
  const std::string printed = out.str(), said = err.str();
  const bool kept =
      status == 2 ? printed.empty() && said.starts_with(std::string(program) + ": ") && said.ends_with("\n\n" + usage)
                  : status == 0 && said.empty();
  if (!kept || usage.empty()) std::abort();
  return 0;
}

}  // namespace suite::fuzz
