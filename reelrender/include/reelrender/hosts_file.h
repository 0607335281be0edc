#pragma once

// The hosts file of --hosts, checked before GNU parallel reads it, so that a
// file it cannot use is a usage error that names the line and says why,
// rather than a fault GNU parallel reports as its own bug, a machine it
// silently leaves out, or a word that reaches ssh as an option.
//
// The file is GNU parallel's login file, read as it reads it: lines that are
// blank or start with '#' (after blanks) are passed over; every other line
// is one login or several separated by ',' (",," and "\," stand for a comma
// inside one), each with its trailing blanks dropped:
//
//   [@GROUP[+GROUP...]/][JOBS/][SSH-COMMAND ][USER@]HOST[:PORT]
//   [JOBS/]:                                  this machine
//
// GROUP is a name of letters, digits, '-', '.' and '_' (reelrender uses every
// machine of the file, whatever its groups); JOBS is a whole number from 1
// to 65535; HOST a name of letters, digits,
// '-', '.' and '_' that does not start with '-', or an IPv6 address (in
// brackets when a port follows); PORT a whole number from 1 to 65535; USER
// like a host name (a password, USER:PASSWORD, is refused: log in with a
// key). SSH-COMMAND, everything before the last space ("ssh -p 2222"), is
// run by a shell, so it may hold only letters, digits, spaces and
// - _ . / = : @ % + , and must not start with '-'.

#include <cstddef>
#include <string>
#include <string_view>

namespace reelrender {

struct HostsCheck {
  // The logins the file names, when it can be used.
  std::size_t machines = 0;
  // Empty when the file can be used. Else why not, one line without the
  // program's name, and the line it is about, counted from 1 (0: the whole
  // file, which names no machine).
  std::string problem;
  std::size_t line = 0;
};

// Checks the whole text of a hosts file as described above.
HostsCheck CheckHostsFile(std::string_view text);

}  // namespace reelrender
