// Folder parts of the paths the programs are given, taken as written: no
// file system is asked, so "a/../b" stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace suite {

// Returns the folder part of a path: up to and including its last '/', or
// empty for a bare name.
std::string FolderOf(std::string_view path);

// Returns `name` taken from `folder`: name itself when it is absolute or
// folder is empty, folder + '/' + name otherwise (no second '/' when folder
// ends in one).
std::string PathInFolder(const std::string& folder, const std::string& name);

// Creates the folder `folder` and every missing folder above it, each with
// mode 0777 less the umask, as `mkdir -p` does. Returns true when `folder`
// is a folder afterwards (also when it was one before, and for an empty
// path, the working folder); false, with errno set, when one could not be
// made or a part is no folder. Folders made before a failure stay.
bool MakeFolders(const std::string& folder);

}  // namespace suite
