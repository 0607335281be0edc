// A console run inside a test: the words of a command line as a program's
// main passes them on to its console (argv without the program's name).
#pragma once

#include <string>
#include <vector>

namespace suite::test_console {

// Pointers to the texts of `arguments`, in order; valid while `arguments`
// lives unchanged.
inline std::vector<const char*> Words(const std::vector<std::string>& arguments) {
  std::vector<const char*> words;
  words.reserve(arguments.size());
  for (const std::string& argument : arguments) words.push_back(argument.c_str());
  return words;
}

}  // namespace suite::test_console
