/*
 * Feeds hosts files as text to CheckHostsFile, which yields a count of machines or else a problem
 * with the line it is on. The first test covers accepted forms of a login and how many machines
 * they add up to. The second pins the exact message for refused ones. The last runs the program
 * with a fake parallel on its path, to show that a refusal comes before anything is started.
 */
#include "reelrender/hosts_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "test_support.h"

namespace reelrender {
namespace {

TEST(HostsFile, LoginsGnuParallelTakesAreCounted) {
  struct Case {
    const char* text;
    std::size_t machines;
  };
  // A comma separates logins and one at the end adds none, so alpha,beta and 4/gamma, make three
  // machines. A doubled comma does not separate, which leaves host1 and host2 as the two machines
  // behind the jump hosts. Comments and blank lines count for nothing, and leading zeros in a job
  // count are accepted.
  for (const Case& c : {
           Case{"8/:\nrender1.example.com\nme@render2.example.com\n", 3},
           Case{"ssh -p 2222 render3\n", 1},
           Case{"2//usr/bin/ssh -o BatchMode=yes me@render4:2200\n", 1},
           Case{"# a comment\n\n   \n  # another\n:", 1},
           Case{"alpha,beta\n4/gamma,\n", 3},
           Case{"ssh -J jump1,,jump2 host1,host2\n", 2},
           Case{"@farm+fast/8/render5\n", 1},
           Case{"[2001:db8::1]:22\n2001:db8::2\n", 2},
           Case{"render6   \r\n", 1},
           Case{"002/render7\n", 1},
       }) {
    SCOPED_TRACE(c.text);
    const HostsCheck check = CheckHostsFile(c.text);
    EXPECT_EQ(check.problem, "");
    EXPECT_EQ(check.machines, c.machines);
  }
}

// Each of these makes GNU parallel report a bug of its own, leave a machine
// out, read another file, or hand ssh an option as the host.
TEST(HostsFile, ALineThatCannotBeUsedIsNamedWithTheReason) {
  // A message is the login as shown, a colon, the part at fault and one of these endings. They
  // repeat the checker's wording letter for letter, so a change there has to be made here too.
  const std::string kNotAHost =
      " is not a host name (letters, digits, '-', '.' and '_', not starting with '-'), an IPv6 address or ':'";
  const std::string kNotJobs = " is not a number of jobs (a whole number from 1 to 65535 before the '/')";
  const std::string kNotACommand =
      " may hold only letters, digits, spaces and - _ . / = : @ % + , and not start with '-'";
  struct Case {
    const char* text;
    // Counted from 1, with comments and blank lines included. It is 0 when the problem belongs to
    // the file as a whole.
    std::size_t line;
    std::string problem;
  };
  for (const Case& c : {
           Case{"abc/hostA\n", 1, "abc/hostA: abc" + kNotJobs},
           Case{"# ok\n0/hostA\n", 2, "0/hostA: 0" + kNotJobs},
           Case{"65536/hostA\n", 1, "65536/hostA: 65536" + kNotJobs},
           Case{":\n\n2/$(x)hostA\n", 3, "2/$(x)hostA: $(x)hostA" + kNotAHost},
           Case{"-oProxyCommand=x\n", 1, "-oProxyCommand=x: -oProxyCommand=x" + kNotAHost},
           Case{"-u\n", 1, "-u: -u" + kNotAHost},
           Case{"-o x host\n", 1, "-o x host: the ssh command -o x" + kNotACommand},
           Case{"ssh;rm host\n", 1, "ssh;rm host: the ssh command ssh;rm" + kNotACommand},
           Case{"me:secret@host\n", 1,
                "me:secret@host: a password in the hosts file is not supported; log in with a key (ssh-agent)"},
           Case{"-x@host\n", 1,
                "-x@host: -x is not a user name (letters, digits, '-', '.' and '_', not starting with '-')"},
           Case{"host:ssh\n", 1, "host:ssh: :ssh is not a port (':' and a whole number from 1 to 65535)"},
           Case{"3/\n", 1, "3/: no machine after 3/"},
           Case{"@farm\n", 1, "@farm: a host group alone names no machine"},
           Case{"@f\x97rm/8/h\n", 1,
                "@f?rm/8/h: f?rm is not a host group (letters, digits, '-', '.' and '_', '+' between groups)"},
           Case{"-\n", 1, "-: '-' would have GNU parallel read another login file"},
           Case{"..\n", 1, "..: '..' would have GNU parallel read another login file"},
           Case{"alpha,,\n", 1, "alpha,: alpha," + kNotAHost},
           Case{",alpha\n", 1, ": an empty login between commas"},
           Case{" alpha\n", 1, " alpha: a login must not start with a blank"},
           Case{"ssh :\n", 1, "ssh :: ':' (this machine) takes no ssh command"},
           Case{"me@:\n", 1, "me@:: ':' (this machine) takes no user"},
           Case{"h\xc3\xa9te\n", 1, "h??te: h??te" + kNotAHost},
           Case{"# only a comment\n\n", 0, "it names no machine"},
           Case{"", 0, "it names no machine"},
       }) {
    SCOPED_TRACE(c.text);
    const HostsCheck check = CheckHostsFile(c.text);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.line, c.line);
    // A refused file counts no machines at all, even when an earlier line was good, as the ':'
    // before 2/$(x)hostA is.
    EXPECT_EQ(check.machines, 0u);
  }
}

// The program refuses such a file before it starts GNU parallel (the
// stand-in here would leave a trace), with status 2.
TEST(HostsFile, TheProgramRefusesItWithStatusTwoBeforeParallelStarts) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "bin");
  // The script creates the file named by STARTED. Its folder is handed to the run, so a start of
  // GNU parallel would leave that file behind.
  test::WriteScript(dir / "bin/parallel", "#!/bin/sh\ntouch \"$STARTED\"\n");
  test::WriteText(dir / "a.pov", test::SceneText(0));
  const std::pair<const char*, const char*> cases[] = {
      {"abc/hostA", "abc/hostA: abc is not a number of jobs (a whole number from 1 to 65535 before the '/')"},
      {"0/hostA", "0/hostA: 0 is not a number of jobs (a whole number from 1 to 65535 before the '/')"},
      {"2/$(x)hostA",
       "2/$(x)hostA: $(x)hostA is not a host name (letters, digits, '-', '.' and '_', not starting "
       "with '-'), an IPv6 address or ':'"},
  };
  for (const auto& [line, problem] : cases) {
    SCOPED_TRACE(line);
    test::WriteText(dir / "hosts.slf", std::string("# farm\n") + line + "\n");
    const test::Output output =
        test::run({{"--hosts", "hosts.slf", "a.pov"}, dir.path(), {"STARTED=" + (dir / "started")}, dir / "bin"});
    EXPECT_EQ(output.status, 2);
    EXPECT_EQ(output.err, "reelrender: cannot use the hosts file hosts.slf, line 2: " + std::string(problem) + "\n");
    EXPECT_FALSE(test::exists(dir / "started")) << "GNU parallel was started";
  }
}

}  // namespace
}  // namespace reelrender
