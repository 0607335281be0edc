/*
 * Splits and joins paths as plain text and creates missing folders, with an empty folder name
 * standing for the current folder throughout.
 */
#include "suite/paths.h"

#include <sys/stat.h>

#include <cerrno>

namespace suite {

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || (!name.empty() && name.front() == '/')) return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return true;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  // Each folder from the top down; one that exists already (or is made by
  // another process meanwhile) is passed.
  for (std::size_t end = folder.find_first_not_of('/'); end != std::string::npos;) {
    // For "/a//b" the parts are "/a" and then "/a//b": the last search finds no slash, so substr
    // takes the whole name and the loop ends.
    end = folder.find('/', end);
    const std::string part = folder.substr(0, end);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (end != std::string::npos) end = folder.find_first_not_of('/', end);
  }
  // EEXIST also comes from a plain file of that name, so only this second look proves a folder;
  // errno tells the caller why it failed.
  if (::stat(folder.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

}  // namespace suite
