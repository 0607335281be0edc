/*
 * Runs a private sshd as a child process for tests. The constructor fills the folder with keys and
 * a session script, then tries free ports until one start succeeds; each try rewrites the
 * configuration, known-hosts file and log for its port. The log doubles as the readiness signal,
 * polled by the parent. A pid_ of -1 means no server runs, which both the retry loop and stop()
 * rely on.
 */
#include "ssh_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "test_support.h"

namespace reelrender::test {

namespace fs = std::filesystem;

namespace {

constexpr char kSshd[] = "/usr/sbin/sshd";
constexpr char kPrivilegeSeparationFolder[] = "/run/sshd";

// A port of 127.0.0.1 that nothing listens on now (the kernel's choice).
int FreePort() {
  // Every failure here leaves 0, which StartOn() refuses, so the constructor simply tries again.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  // The zeroed sin_port asks the kernel to choose a port, and getsockname reads the choice back.
  // The socket is closed before returning so that sshd can bind the port; another process may take
  // it in between, hence the constructor's retries.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

// Every process whose parent chain leads to `root`, read from /proc.
std::vector<pid_t> descendants(pid_t root) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // (pid, parent)
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    std::getline(stat, text);
    // The process name stands in parentheses and may itself hold spaces or ')', so fields are
    // counted from the last ')'. For "42 (a) b) S 7" the rest is " S 7": state S, parent 7. A
    // process that ended meanwhile gives no text and is skipped.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    if (fields >> state >> parent) parents.emplace_back(std::stoi(name), parent);
  }
  std::set<pid_t> found = {root};
  // A child may be listed before its parent, so passes repeat until one adds nothing. With root 10
  // and the pairs (30,20), (20,10), the first pass finds 20, the second 30, and the third ends the
  // loop.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : parents) {
      if (found.count(parent) != 0 && found.insert(pid).second) grew = true;
    }
  }
  found.erase(root);
  return {found.begin(), found.end()};
}

}  // namespace

std::string SshServer::missing() {
  if (::access(kSshd, X_OK) != 0) return "OpenSSH's server (openssh-server, /usr/sbin/sshd) is not installed";
  for (const char* program : {"ssh", "ssh-keygen"}) {
    if (!OnPath(program)) return std::string("OpenSSH's ") + program + " (openssh-client) is not installed";
  }
  // Only root needs the folder, so the mkdir is tried just when it is absent, and the check fails
  // only if that mkdir does.
  if (::geteuid() == 0 && ::access(kPrivilegeSeparationFolder, F_OK) != 0 &&
      ::mkdir(kPrivilegeSeparationFolder, 0755) != 0) {
    return "sshd run as root needs /run/sshd, which cannot be made";
  }
  return {};
}

SshServer::SshServer(const std::string& folder, const std::string& pathFirst) : folder_(folder) {
  // Creating home() also creates folder_, its parent, which ssh-keygen needs in place to write the
  // keys.
  fs::create_directories(home());
  const std::string keys = "ssh-keygen -q -t ed25519 -N '' -f ";
  if (shell(keys + quoted(folder_ + "/host_key") + " && " + keys + quoted(folder_ + "/user_key")) != 0) {
    problem_ = "ssh-keygen could not make the keys";
    return;
  }
  fs::copy_file(folder_ + "/user_key.pub", folder_ + "/authorized_keys");
  // HOME and PATH are set by sshd (SetEnv), before the user's shell starts,
  // so it reads no start-up file of the user's own home; the login's
  // command then runs in this server's home, as sshd runs it in the user's.
  WriteScript(folder_ + "/session",
              "#!/bin/sh\n"
              "cd \"$HOME\" || exit 255\n"
              "exec \"${SHELL:-/bin/sh}\" -c \"$SSH_ORIGINAL_COMMAND\"\n");
  const char* path = std::getenv("PATH");
  path_ = pathFirst + ":" + (path != nullptr ? path : "/usr/bin:/bin");
  // Five tries at most, each on a fresh port; a successful StartOn() sets pid_ and so ends the
  // loop.
  for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
    if (!StartOn(FreePort())) continue;
  }
  if (pid_ < 0 && problem_.empty()) problem_ = "sshd did not start";
}

bool SshServer::StartOn(int port) {
  if (port == 0) return false;
  const std::string config = folder_ + "/sshd_config";
  WriteText(config, "ListenAddress 127.0.0.1:" + std::to_string(port) +
                        "\n"
                        "HostKey " +
                        folder_ +
                        "/host_key\n"
                        "PidFile none\n"
                        "AuthorizedKeysFile " +
                        folder_ +
                        "/authorized_keys\n"
                        "StrictModes no\n"
                        "UsePAM no\n"
                        "PubkeyAuthentication yes\n"
                        "PasswordAuthentication no\n"
                        "KbdInteractiveAuthentication no\n"
                        "PermitRootLogin prohibit-password\n"
                        "AllowTcpForwarding no\n"
                        "X11Forwarding no\n"
                        "MaxStartups 100\n"
                        "MaxSessions 100\n"
                        "SetEnv HOME=" +
                        home() + " PATH=" + path_ +
                        "\n"
                        "ForceCommand " +
                        folder_ + "/session\n");
  // The public key file reads "type key comment"; the first two words make the known-hosts entry.
  // The [address]:port form is how ssh looks up a host on a port other than 22.
  std::ifstream public_key(folder_ + "/host_key.pub");
  std::string type, key;
  public_key >> type >> key;
  WriteText(folder_ + "/known_hosts", "[127.0.0.1]:" + std::to_string(port) + " " + type + " " + key + "\n");
  const std::string log = folder_ + "/sshd.log";
  // The log must exist before the fork: the child opens it without O_CREAT, and ReadText() in the
  // parent throws on a missing file. Emptying it also stops an earlier try's lines from passing
  // for this one's.
  WriteText(log, "");
  const pid_t child = ::fork();
  // With -D sshd stays in the foreground, so the child's pid is the listener's own, and -e sends
  // its log to standard error, here the file. dup2 leaves the copy open across exec while fd
  // itself closes.
  if (child == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) ::_exit(126);
    ::dup2(fd, STDERR_FILENO);
    ::execl(kSshd, kSshd, "-D", "-e", "-f", config.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (child < 0) {
    problem_ = "fork failed";
    return false;
  }
  // Ready when it says it listens; gone when the port was taken meanwhile.
  for (int i = 0; i < 3000; ++i) {
    int status = 0;
    // Checked before the log, so an sshd that has already ended is reaped and reported with its
    // own message rather than taken for ready.
    if (::waitpid(child, &status, WNOHANG) == child) {
      problem_ = "sshd ended: " + ReadText(log);
      return false;
    }
    if (ReadText(log).find("Server listening on 127.0.0.1 port") != std::string::npos) {
      pid_ = child;
      port_ = port;
      problem_.clear();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  problem_ = "sshd did not listen within 30 s";
  return false;
}

std::string SshServer::login(unsigned jobs) const {
  // With jobs 4 the line starts "4/ssh", GNU parallel's form for a job limit and an ssh command.
  // BatchMode makes a refused login fail instead of waiting for a password.
  return std::to_string(jobs) + "/ssh -F /dev/null -p " + std::to_string(port_) + " -i " + folder_ +
         "/user_key -o IdentitiesOnly=yes -o BatchMode=yes -o StrictHostKeyChecking=yes -o UserKnownHostsFile=" +
         folder_ + "/known_hosts 127.0.0.1";
}

void SshServer::stop() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGSTOP);  // no new logins while the old ones are found
  // Descendants go first, while the stopped listener is still their ancestor: once it died, its
  // children would get another parent and the chain in /proc would be lost. SIGKILL ends a stopped
  // process too.
  for (pid_t pid : descendants(pid_)) ::kill(pid, SIGKILL);
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  // Makes a second call, such as the destructor's after an explicit stop(), do nothing.
  pid_ = -1;
}

SshServer::~SshServer() { stop(); }

}  // namespace reelrender::test
