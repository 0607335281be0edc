/*
 * Checks the text of a GNU parallel login file, accepting only a narrow form of each login, and
 * counts the machines it names. CheckHostsFile goes line by line and has SplitLogins cut each
 * line; CheckLogin then peels a login from the left, host group, number of jobs and ssh command,
 * and hands what remains to CheckAddress. The checks answer a problem as text, empty for none, and
 * the first problem ends the whole check.
 */
#include "reelrender/hosts_file.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace reelrender {

namespace {

// The bound for ports and for numbers of jobs alike.
constexpr std::uint32_t kLargest = 65535;

// Perl's \s, as GNU parallel strips and skips with it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\n'; }
// These tests compare plain ASCII ranges, so the locale has no say and a negative char is simply
// refused.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_'; }

// True for empty text, so callers that need something there test for that themselves.
bool all_of(std::string_view text, bool (*test)(char)) {
  for (char c : text) {
    if (!test(c)) return false;
  }
  return true;
}

// A name of letters, digits, '-', '.' and '_' not read as an option.
bool IsPlainName(std::string_view text) { return !text.empty() && text[0] != '-' && all_of(text, IsNameChar); }

// Quotes, '$', ';', '&' and '|' are not in the set, nor is a tab; a space is the only blank a
// command may hold.
bool IsCommandChar(char c) {
  return IsNameChar(c) || c == ' ' || c == '/' || c == '=' || c == ':' || c == '@' || c == '%' || c == '+' || c == ',';
}

// A whole number from 1 to kLargest, digits only.
bool IsCount(std::string_view text) {
  if (text.empty() || !all_of(text, IsDigit)) return false;
  std::uint32_t value = 0;
  for (char c : text) {
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Tested after each digit, so `value` never passes 655359 and cannot overflow, however long
    // the text. "0" fails below, while "0022" passes as 22.
    if (value > kLargest) return false;
  }
  return value > 0;
}

// `text` as it may be shown on a terminal: bytes outside printable ASCII as '?'.
std::string shown(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return out;
}

// An IPv6 address as GNU parallel takes it: hexadecimal digits and at least
// two ':'.
bool IsIpv6(std::string_view text) {
  // "::1" passes. "cafe:22" has a single ':' and so is left to be read as a host and port. A
  // dotted IPv4 ending is refused for its '.'.
  std::size_t colons = 0;
  for (char c : text) {
    if (c == ':') {
      ++colons;
    } else if (!IsHex(c)) {
      return false;
    }
  }
  return colons >= 2;
}

// [USER@]HOST[:PORT]; answers the problem, empty when none.
std::string CheckAddress(std::string_view text) {
  std::string_view host = text;
  const std::size_t at = text.find('@');
  if (at != std::string_view::npos) {
    const std::string_view user = text.substr(0, at);
    // Tested before the name itself, so that "user:word@host" gets this answer and not the general
    // one about user names.
    if (user.find(':') != std::string_view::npos) {
      return "a password in the hosts file is not supported; log in with a key (ssh-agent)";
    }
    if (!IsPlainName(user)) {
      return shown(user) + " is not a user name (letters, digits, '-', '.' and '_', not starting with '-')";
    }
    host = text.substr(at + 1);
  }
  std::string_view port;
  if (!host.empty() && host[0] == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos || !IsIpv6(host.substr(1, close - 1))) {
      return shown(host) + " is not an IPv6 address in brackets";
    }
    // The port must be cut off before `host` is narrowed: "[::1]:22" gives the port ":22" and then
    // the host "::1".
    port = host.substr(close + 1);
    host = host.substr(1, close - 1);
  } else if (!IsIpv6(host)) {
    // An address without brackets never gets here, so it cannot carry a port. The port keeps its
    // ':', which tells "node7:" (an empty port, refused below) from "node7" (none).
    const std::size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
      port = host.substr(colon);
      host = host.substr(0, colon);
    }
    if (!IsPlainName(host)) {
      return shown(host) + " is not a host name (letters, digits, '-', '.' and '_', not starting with '-'), " +
             "an IPv6 address or ':'";
    }
  }
  if (!port.empty() && (port[0] != ':' || !IsCount(port.substr(1)))) {
    return shown(port) + " is not a port (':' and a whole number from 1 to 65535)";
  }
  return {};
}

// One login; answers the problem, empty when none.
std::string CheckLogin(std::string_view login) {
  if (login.empty()) return "an empty login between commas";
  if (login == "-" || login == "..")
    return "'" + std::string(login) + "' would have GNU parallel read another login file";
  if (IsBlank(login[0])) return "a login must not start with a blank";
  std::string_view rest = login;
  if (rest[0] == '@') {
    const std::size_t slash = rest.find('/');
    // "@group" and "@group/" both stop here; "@a+b/node7" goes on as "node7".
    if (slash == std::string_view::npos || slash + 1 == rest.size()) {
      return "a host group alone names no machine";
    }
    const std::string_view groups = rest.substr(1, slash - 1);
    if (groups.empty() || !all_of(groups, [](char c) { return IsNameChar(c) || c == '+'; })) {
      return shown(groups) + " is not a host group (letters, digits, '-', '.' and '_', '+' between groups)";
    }
    rest = rest.substr(slash + 1);
  }
  const std::size_t slash = rest.find('/');
  const std::size_t space = rest.find(' ');
  // A '/' ends a number of jobs only when it comes before any space and is not the first
  // character. "4/node7" has 4 jobs, while in "/usr/bin/ssh node7" and "ssh -F conf/x node7" the
  // '/' belongs to the command.
  if (slash != std::string_view::npos && slash > 0 && (space == std::string_view::npos || slash < space)) {
    const std::string_view jobs = rest.substr(0, slash);
    if (!IsCount(jobs)) {
      return shown(jobs) + " is not a number of jobs (a whole number from 1 to 65535 before the '/')";
    }
    rest = rest.substr(slash + 1);
    if (rest.empty()) return "no machine after " + std::string(jobs) + "/";
  }
  // This machine has no address to check; CheckAddress would refuse it.
  if (rest == ":") return {};
  // A machine holds no space, so the last one ends the command: "ssh -p 22 node7" splits into "ssh
  // -p 22" and "node7".
  const std::size_t lastSpace = rest.rfind(' ');
  if (lastSpace != std::string_view::npos) {
    const std::string_view command = rest.substr(0, lastSpace);
    if (command.empty()) return "a blank before the machine";
    if (command[0] == '-' || !all_of(command, IsCommandChar)) {
      return "the ssh command " + shown(command) +
             " may hold only letters, digits, spaces and - _ . / = : @ % + , and not start with '-'";
    }
    rest = rest.substr(lastSpace + 1);
    if (rest.empty()) return "no machine after the ssh command";
    if (rest == ":") return "':' (this machine) takes no ssh command";
  }
  if (rest.find('@') != std::string_view::npos && rest.substr(rest.find('@') + 1) == ":") {
    return "':' (this machine) takes no user";
  }
  return CheckAddress(rest);
}

// The logins of one line, split at commas as GNU parallel splits them, each
// with its trailing blanks dropped. Like Perl's split, it drops empty
// fields at the end.
std::vector<std::string> SplitLogins(std::string_view line) {
  std::vector<std::string> logins(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    // ",," and "\," both stand for a comma within a login: "a,,b" is the one login "a,b", "a,b" is
    // two.
    const bool escaped = i + 1 < line.size() && line[i + 1] == ',' && (line[i] == ',' || line[i] == '\\');
    if (escaped) {
      logins.back() += ',';
      ++i;
    } else if (line[i] == ',') {
      logins.emplace_back();
    } else {
      logins.back() += line[i];
    }
  }
  while (!logins.empty() && logins.back().empty()) logins.pop_back();
  // Comes after the empty fields are dropped, so "a, " still yields an empty second login, which
  // CheckLogin refuses. It also removes the '\r' of a line ending in CRLF.
  for (std::string& login : logins) {
    while (!login.empty() && IsBlank(login.back())) login.pop_back();
  }
  return logins;
}

}  // namespace

HostsCheck CheckHostsFile(std::string_view text) {
  HostsCheck check;
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++number;
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') continue;
    // The line goes in with its leading blanks, which CheckLogin then refuses.
    for (const std::string& login : SplitLogins(line)) {
      std::string problem = CheckLogin(login);
      if (!problem.empty()) {
        check.problem = shown(login) + ": " + problem;
        check.line = number;
        // A count taken up to a bad line must not pass for the file's.
        check.machines = 0;
        return check;
      }
      ++check.machines;
    }
  }
  if (check.machines == 0) check.problem = "it names no machine";
  return check;
}

}  // namespace reelrender
