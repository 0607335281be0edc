// The texts a program prints about its own command line, made from its
// option table (option_table.h): --help, --version, a usage error and the
// manual page.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "suite/app/command_line.h"
#include "suite/app/option_table.h"

namespace suite::app {

// The usage --help prints: the table's usageHead, one line (and its
// continuation lines) per option, its usageTail. An option whose name and
// values reach the help column gets its help on the next line.
std::string HelpText(const ProgramTable& table);

// "PROGRAM VERSION\n".
std::string VersionText(const ProgramTable& table);

// What a usage error prints on standard error: "PROGRAM: PROBLEM", a blank
// line and the usage.
std::string UsageErrorText(const ProgramTable& table, std::string_view problem);

// The manual page, in roff for man(1): NAME from the summary, SYNOPSIS from
// usageHead, OPTIONS from the rows (with -h, --help and --version), NOTES
// from usageTail.
std::string ManualPage(const ProgramTable& table);

// For a command line that makes no job (help, version, manual page, usage
// error): prints its text, the usage error's on `err` and the others on
// `out`, and returns the exit status, 0 or 2. For a job: none, and nothing
// is printed.
std::optional<int> AnswerWithoutJob(const ProgramTable& table, const ParsedCommandLine& line, std::ostream& out,
                                    std::ostream& err);

// A console program's command line from start to end: `words` parsed by
// `table`; what makes no job answered as AnswerWithoutJob does; otherwise
// `read` takes the parsed line into the caller's job and returns what is
// wrong with its values, if anything, which is printed as a usage error
// (status 2); otherwise returns run(). The parsed line lives until run
// returns, so the job may hold views into it.
int RunCommandLine(const ProgramTable& table, std::span<const char* const> words, std::ostream& out, std::ostream& err,
                   const std::function<std::optional<std::string>(const ParsedCommandLine&)>& read,
                   const std::function<int()>& run);

// A run that answered `status` 0 is done only when what it printed reached
// `out`: flushes `out`, and when that fails prints "PROGRAM: cannot write the
// output" on `err` and returns 1. Any other status is returned as it is.
int WithOutputWritten(const ProgramTable& table, int status, std::ostream& out, std::ostream& err);

}  // namespace suite::app
