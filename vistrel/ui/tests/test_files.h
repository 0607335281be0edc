#pragma once

// Whole files for the window and console tests, read and written as bytes; a
// file that cannot be read or written fails the test that asked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vistrel::ui {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();  // an empty file leaves `text` failed, not `in`
  if (in.bad()) ADD_FAILURE() << "cannot read " << path;
  return text.str();
}

// Makes the folders on the way as needed.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary);
  if (!(out << text) || !out.flush()) ADD_FAILURE() << "cannot write " << path;
}

}  // namespace vistrel::ui
