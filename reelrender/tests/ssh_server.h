#pragma once

// A real OpenSSH server for the tests of --hosts: /usr/sbin/sshd started by
// the test on a free port of 127.0.0.1, with a configuration, a host key and
// a client key pair of its own in a folder of the test's, so it takes this
// user's logins with that key only and touches no file of the machine's
// (as root, sshd needs its privilege separation folder /run/sshd, which
// OpenSSH's service makes at boot; it is made when missing and left).
//
// Every login runs its command, as sshd runs it, with the user's shell, but
// in a home folder of the server's own (HOME set to it, so the shell reads
// none of the user's start-up files) and with a folder put first on PATH:
// so two servers on one machine are two machines to GNU parallel, each with
// its own scratch folders, and a stand-in program can count what runs there.

#include <sys/types.h>

#include <string>

namespace reelrender::test {

class SshServer {
 public:
  // Why no server can be started here (sshd, ssh or ssh-keygen missing, or
  // /run/sshd cannot be made); empty when one can.
  static std::string missing();

  // Makes `folder` (which must not exist) and starts the server there;
  // `pathFirst` goes in front of PATH for every login. On failure,
  // problem() says why and nothing runs.
  SshServer(const std::string& folder, const std::string& pathFirst);
  SshServer(const SshServer&) = delete;
  SshServer& operator=(const SshServer&) = delete;
  ~SshServer();  // stops it

  const std::string& problem() const { return problem_; }
  // The logins' home folder.
  std::string home() const { return folder_ + "/home"; }
  // A line for a hosts file: "JOBS/ssh -F /dev/null -p PORT -i KEY ... 127.0.0.1",
  // checking the server's host key against a known-hosts file of its own.
  std::string login(unsigned jobs) const;

  // Stops the server as a machine that goes down: the listener and every
  // login under it (and what they run) are killed at once.
  void stop();

 private:
  bool StartOn(int port);

  std::string folder_;
  std::string path_;  // PATH for every login
  std::string problem_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace reelrender::test
