#include "suite/app/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstddef>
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

// The words as CLI11 is given them. CLI11 reads "--name=" (an empty value
// after '=') as no value and would take the next word instead: it becomes
// "--name" and an empty word. A flag given a value ("--list=x") is noted as
// the problem and given without it, so that a --help after it still wins.
struct Prepared {
  std::vector<std::string> args;
  std::string problem;
};

template <typename Word>
Prepared Prepare(std::span<const OptionRow> rows, std::span<const Word> words) {
  Prepared prepared;
  prepared.args.reserve(words.size() + 1);
  std::size_t owed = 0;  // values the last option still takes, whatever they look like
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (owed > 0) {
      --owed;
    } else if (word == "--") {
      prepared.args.insert(prepared.args.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
      break;
    } else if (word.starts_with("--")) {
      const std::size_t equals = word.find('=');
      const std::string_view name = std::string_view(word).substr(0, equals);
      const OptionRow* row = FindRow(rows, name);
      const std::size_t arity = row ? Arity(*row) : 0;
      if ((row || IsBuiltInFlag(name)) && arity == 0 && equals != std::string_view::npos) {
        if (prepared.problem.empty()) prepared.problem = std::string(name) + " takes no value";
        prepared.args.emplace_back(name);
        continue;
      }
      if (row && arity > 0) {
        owed = equals == std::string_view::npos ? arity : arity - 1;
        if (equals + 1 == word.size()) {
          prepared.args.emplace_back(name);
          prepared.args.emplace_back();
          continue;
        }
      }
    }
    prepared.args.emplace_back(word);
  }
  return prepared;
}

// What is wrong when CLI11 refused the words: an option given twice that
// does not repeat, or else the option whose values ran out (the command
// line's last option, since a value is any word).
std::string RefusalProblem(std::span<const OptionRow> rows, const std::vector<CLI::Option*>& options,
                           const std::string& lastWord) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t arity = std::max<std::size_t>(Arity(rows[r]), 1);
    if (!rows[r].repeats && options[r]->count() > arity) return std::string(rows[r].name) + " is given twice";
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t arity = Arity(rows[r]);
    const bool cut = arity > 0 && options[r]->count() % arity != 0;
    if (cut || (arity > 0 && lastWord == rows[r].name)) {
      return std::string(rows[r].name) + " needs " + (arity == 1 ? "a value" : std::string(rows[r].values));
    }
  }
  return "the command line cannot be read";
}

}  // namespace

const std::vector<std::string>& ParsedCommandLine::Values(std::string_view name) const {
  static const std::vector<std::string> kNone;
  for (std::size_t r = 0; r < rows.size() && r < values.size(); ++r) {
    if (rows[r].name == name) return values[r];
  }
  return kNone;
}

const std::string* ParsedCommandLine::Value(std::string_view name) const {
  const std::vector<std::string>& given = Values(name);
  return given.empty() ? nullptr : &given.back();
}

namespace {

ParsedCommandLine Parse(const ProgramTable& table, Prepared prepared) {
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
    const std::size_t arity = Arity(row);
    CLI::Option* option = arity == 0 ? app.add_flag(std::string(row.name))
                                     : app.add_option(std::string(row.name))->type_size(static_cast<int>(arity))->expected(1);
    option->multi_option_policy(row.repeats ? CLI::MultiOptionPolicy::TakeAll : CLI::MultiOptionPolicy::Throw);
    options.push_back(option);
  }

  bool refused = false;
  // CLI11 takes the words last first, and parses them away as it goes.
  const std::string lastWord = prepared.args.empty() ? std::string() : prepared.args.back();
  std::vector<std::string> reversed = std::move(prepared.args);
  std::reverse(reversed.begin(), reversed.end());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError&) {
    refused = true;
  }

  if (help->count() > 0) {
    line.action = ParsedCommandLine::Action::help;
    return line;
  }
  if (version->count() > 0) {
    line.action = ParsedCommandLine::Action::version;
    return line;
  }
  if (manualPage->count() > 0) {
    line.action = ParsedCommandLine::Action::manualPage;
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

  bool optionsEnded = false;
  for (std::string& word : app.remaining()) {
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && word.starts_with("--")) {
      line.problem = "unknown option " + word;
      return line;
    } else if (optionsEnded && table.passesOn) {
      line.passed.push_back(std::move(word));
    } else {
      line.operands.push_back(std::move(word));
    }
  }
  if (line.operands.size() > table.maxOperands) {
    line.problem = std::string(table.extraOperand) + "'" + line.operands[table.maxOperands] + "'";
    return line;
  }
  for (std::size_t r = 0; r < table.options.size(); ++r) {
    if (Arity(table.options[r]) == 0) {
      line.values.emplace_back(options[r]->count());
    } else {
      line.values.push_back(options[r]->results());
    }
  }
  line.action = ParsedCommandLine::Action::run;
  return line;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const ProgramTable& table, std::span<const std::string> words) {
  return Parse(table, Prepare(table.options, words));
}

ParsedCommandLine ParseCommandLine(const ProgramTable& table, std::span<const char* const> words) {
  return Parse(table, Prepare(table.options, words));
}

}  // namespace suite::app
