// Files read whole, and names taken from a folder.
#pragma once

#include <optional>
#include <string>

namespace vistrel::files {

// Returns the file's bytes; nothing when it cannot be opened or read to its
// end. Throws std::bad_alloc when there is no room for it.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Returns `name` taken from `folder`: name itself when it is absolute or
// folder is empty, folder + '/' + name otherwise.
std::string PathInFolder(const std::string& folder, const std::string& name);

}  // namespace vistrel::files
