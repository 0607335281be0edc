// Reading a command line by a program's option table (option_table.h), with
// CLI11 doing the parse.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "suite/app/option_table.h"

namespace suite::app {

struct ParsedCommandLine {
  enum class Action {
    Run,         // the options and operands make a job (the program may still refuse their values)
    Help,        // -h or --help among the options: wins over everything else
    Version,     // --version among the options (and no help)
    ManualPage,  // the hidden --manual-page: the build makes PROGRAM.1 with it
    UsageError,  // `problem` says what is wrong
  };
  Action action = Action::UsageError;
  // For usageError: what is wrong, without the program's name or a line end:
  // "unknown option --sise", "--frames needs a value", "--frames is given
  // twice", "--list takes no value", or the table's extraOperand and the word.
  std::string problem;
  // The operands in the order given (words after "--" too, unless passed on).
  std::vector<std::string> operands;
  // For a table that passes on: every word after "--", as it stands.
  std::vector<std::string> passed;
  std::span<const OptionRow> rows;
  // Per row of the table, in its order: where in the words each time it was
  // given stands, in the order given. The values are read there on demand, as
  // views into the words parsed, which must outlive the parsed line: a long
  // command line (30,000 keys) costs four bytes a key here.
  std::vector<std::vector<std::uint32_t>> given;
  std::function<std::string_view(std::size_t)> word;  // the word at a position

  // How many times the option `name` (a row of the table) was given.
  std::size_t Times(std::string_view name) const;
  // Whether it was given.
  bool Given(std::string_view name) const { return Times(name) != 0; }
  // Value `k` (from 0) of the `time`-th time (from 0) it was given.
  std::string_view ValueAt(std::string_view name, std::size_t time, std::size_t k = 0) const;
  // Every value of every time, in the order given (a row of three values
  // given twice has six).
  std::vector<std::string_view> Values(std::string_view name) const;
  // The first value of the last time it was given, or none.
  std::optional<std::string_view> Value(std::string_view name) const;
};

// Reads `words` (the arguments after the program name) by `table`. Help wins
// over version and version over every fault, wherever they stand among the
// options; otherwise the first structural fault found makes a usage error.
// The values themselves are the program's to check; they are views into
// `words`, which must outlive the parsed line.
ParsedCommandLine ParseCommandLine(const ProgramTable& table, std::span<const std::string> words);
ParsedCommandLine ParseCommandLine(const ProgramTable& table, std::span<const char* const> words);

// A program's own action for `action`, for a program whose command-line type
// names its actions Help, Version, ManualPage and UsageError; `run` is the
// one for a job.
template <typename ProgramAction>
ProgramAction ActionFor(ParsedCommandLine::Action action, ProgramAction run) {
  switch (action) {
    case ParsedCommandLine::Action::Help:
      return ProgramAction::Help;
    case ParsedCommandLine::Action::Version:
      return ProgramAction::Version;
    case ParsedCommandLine::Action::ManualPage:
      return ProgramAction::ManualPage;
    case ParsedCommandLine::Action::UsageError:
      return ProgramAction::UsageError;
    case ParsedCommandLine::Action::Run:
      break;
  }
  return run;
}

}  // namespace suite::app
