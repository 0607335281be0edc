#include "suite/app/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace suite::app {

namespace {

// The options every program has, ahead of its own rows.
constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";
constexpr std::string_view kManualPage = "--manual-page";

// How many values a row takes: its blank-separated value names.
std::size_t Arity(const OptionRow& row) {
  std::size_t count = 0;
  bool inName = false;
  for (const char c : row.values) {
    if (c != ' ' && !inName) ++count;
    inName = c != ' ';
  }
  return count;
}

const OptionRow* FindRow(std::span<const OptionRow> rows, std::string_view name) {
  const auto found = std::find_if(rows.begin(), rows.end(), [name](const OptionRow& row) { return row.name == name; });
  return found == rows.end() ? nullptr : &*found;
}

bool IsBuiltInFlag(std::string_view name) { return name == kHelp || name == kVersion || name == kManualPage; }

// The words as CLI11 is given them. An option's values stay where they are:
// CLI11 gets "--name=P", P the position of the option's word, and checks the
// options (known, given once unless they repeat, before "--"); the values
// are then read at P. A long command line (keyvane with 30,000 keys, 120,000
// words) is thus never copied whole. A flag given a value ("--list=x") is
// noted as the problem and given without it, so that a --help after it
// still wins. The words after "--" are not given to CLI11 at all.
struct Prepared {
  std::vector<std::string> args;
  std::string problem;
  std::size_t optionsEnd = 0;  // the position of "--", or the word count
};

template <typename Word>
Prepared Prepare(std::span<const OptionRow> rows, std::span<const Word> words) {
  Prepared prepared;
  prepared.optionsEnd = words.size();
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word == "--") {
      prepared.optionsEnd = i;
      break;
    }
    if (!word.starts_with("--")) {
      prepared.args.emplace_back(word);
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const OptionRow* row = FindRow(rows, name);
    const std::size_t arity = row ? Arity(*row) : 0;
    if ((row || IsBuiltInFlag(name)) && arity == 0 && equals != std::string_view::npos) {
      if (prepared.problem.empty()) prepared.problem = std::string(name) + " takes no value";
      prepared.args.emplace_back(name);
    } else if (row && arity > 0) {
      // The values are the next words, whatever they look like; an option
      // whose values run out is given to CLI11 bare, as the last word, and
      // refused there.
      const std::size_t owed = equals == std::string_view::npos ? arity : arity - 1;
      if (words.size() - 1 - i < owed) {
        prepared.args.emplace_back(name);
        break;
      }
      prepared.args.push_back(std::string(name) + "=" + std::to_string(i));
      i += owed;
    } else {
      prepared.args.emplace_back(word);
    }
  }
  return prepared;
}

// What is wrong when CLI11 refused the words: an option given twice that
// does not repeat, or else the option whose values ran out (the last word
// CLI11 was given).
std::string RefusalProblem(std::span<const OptionRow> rows, const std::vector<CLI::Option*>& options,
                           const std::string& lastWord) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].repeats && options[r]->count() > 1) return std::string(rows[r].name) + " is given twice";
  }
  for (const OptionRow& row : rows) {
    const std::size_t arity = Arity(row);
    if (arity > 0 && lastWord == row.name) {
      return std::string(row.name) + " needs " + (arity == 1 ? "a value" : std::string(row.values));
    }
  }
  return "the command line cannot be read";
}

template <typename Word>
ParsedCommandLine Parse(const ProgramTable& table, std::span<const Word> words) {
  Prepared prepared = Prepare(table.options, words);
  ParsedCommandLine line;
  line.rows = table.options;

  CLI::App app{std::string(table.summary), std::string(table.program)};
  app.set_help_flag();  // help is a flag like any other here: it wins after the parse, not during it
  app.allow_extras();   // operands and unknown options come back in order (remaining())
  const auto builtIn = [&app](std::string_view names) {
    return app.add_flag(std::string(names))->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  };
  CLI::Option* help = builtIn("-h,--help");
  CLI::Option* version = builtIn(kVersion);
  CLI::Option* manualPage = builtIn(kManualPage);
  std::vector<CLI::Option*> options;
  for (const OptionRow& row : table.options) {
    CLI::Option* option =
        Arity(row) == 0 ? app.add_flag(std::string(row.name)) : app.add_option(std::string(row.name))->expected(1);
    option->multi_option_policy(row.repeats ? CLI::MultiOptionPolicy::TakeAll : CLI::MultiOptionPolicy::Throw);
    options.push_back(option);
  }

  bool refused = false;
  const std::string lastWord = prepared.args.empty() ? std::string() : prepared.args.back();
  // CLI11 takes the words last first, and parses them away as it goes.
  std::vector<std::string> reversed = std::move(prepared.args);
  std::reverse(reversed.begin(), reversed.end());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError&) {
    refused = true;
  }

  if (help->count() > 0) {
    line.action = ParsedCommandLine::Action::Help;
    return line;
  }
  if (version->count() > 0) {
    line.action = ParsedCommandLine::Action::Version;
    return line;
  }
  if (manualPage->count() > 0) {
    line.action = ParsedCommandLine::Action::ManualPage;
    return line;
  }
  if (!prepared.problem.empty()) {
    line.problem = std::move(prepared.problem);
    return line;
  }
  if (refused) {
    line.problem = RefusalProblem(table.options, options, lastWord);
    return line;
  }

  for (std::string& word : app.remaining()) {
    if (word.starts_with("--")) {
      line.problem = "unknown option " + word;
      return line;
    }
    line.operands.push_back(std::move(word));
  }
  for (std::size_t i = prepared.optionsEnd + 1; i < words.size(); ++i) {
    (table.passesOn ? line.passed : line.operands).emplace_back(words[i]);
  }
  if (line.operands.size() > table.maxOperands) {
    line.problem = std::string(table.extraOperand) + "'" + line.operands[table.maxOperands] + "'";
    return line;
  }
  // Where each option was given: the positions CLI11 holds as its values; a
  // flag's positions are not needed, only how often it was given.
  for (std::size_t r = 0; r < table.options.size(); ++r) {
    std::vector<std::uint32_t>& at = line.given.emplace_back();
    if (Arity(table.options[r]) == 0) {
      at.assign(options[r]->count(), 0);
      continue;
    }
    at.reserve(options[r]->count());
    for (const std::string& position : options[r]->results())
      at.push_back(static_cast<std::uint32_t>(std::stoul(position)));
  }
  line.word = [words](std::size_t at) { return std::string_view(words[at]); };
  line.action = ParsedCommandLine::Action::Run;
  return line;
}

}  // namespace

namespace {

// The row of `name` in `rows`; a name that is no row is a fault of the
// program that asks.
std::size_t RowOf(std::span<const OptionRow> rows, std::string_view name) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].name == name) return r;
  }
  std::abort();
}

}  // namespace

std::size_t ParsedCommandLine::Times(std::string_view name) const {
  const std::size_t r = RowOf(rows, name);
  return r < given.size() ? given[r].size() : 0;
}

std::string_view ParsedCommandLine::ValueAt(std::string_view name, std::size_t time, std::size_t k) const {
  const std::size_t at = given[RowOf(rows, name)][time];
  const std::string_view option = word(at);
  const std::size_t equals = option.find('=');
  if (equals == std::string_view::npos) return word(at + 1 + k);
  return k == 0 ? option.substr(equals + 1) : word(at + k);
}

std::vector<std::string_view> ParsedCommandLine::Values(std::string_view name) const {
  const std::size_t arity = Arity(rows[RowOf(rows, name)]);
  std::vector<std::string_view> values;
  for (std::size_t time = 0; time < Times(name); ++time) {
    for (std::size_t k = 0; k < arity; ++k) values.push_back(ValueAt(name, time, k));
  }
  return values;
}

std::optional<std::string_view> ParsedCommandLine::Value(std::string_view name) const {
  const std::size_t times = Times(name);
  if (times == 0) return std::nullopt;
  return ValueAt(name, times - 1);
}

ParsedCommandLine ParseCommandLine(const ProgramTable& table, std::span<const std::string> words) {
  return Parse(table, words);
}

ParsedCommandLine ParseCommandLine(const ProgramTable& table, std::span<const char* const> words) {
  return Parse(table, words);
}

}  // namespace suite::app
