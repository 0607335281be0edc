// A program's command line as one table: the options it takes, what their
// values are called, what they mean and whether they may be given more than
// once. Parsing (command_line.h), --help and the manual page (usage_text.h)
// all come from it, so adding an option is adding one row.
//
// Every program of the suite reads its command line by the same rules:
//   -h, --help      print the usage on standard output, exit 0
//   --version       print "PROGRAM VERSION", exit 0
//   --opt VALUE     and --opt=VALUE alike; a value is the next word whatever
//                   it looks like ("--key P 10 -x" keys the value -x)
//   --              ends the options: every word after it is an operand (or,
//                   for a program that passes them on, handed on as it is)
// An option given twice is a usage error unless its row repeats; an operand
// beyond the program's count is one too. A word that starts with "--" is an
// option; every other word but "-h" (also "-" and "-x") is an operand.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

namespace suite::app {

struct OptionRow {
  // The option as typed, "--frames".
  std::string_view name;
  // The names of its values, blank-separated, as --help shows them: "N",
  // "NAME FRAME VALUE" (three values each time). Empty: a flag, which takes
  // no value ("--list=x" is a usage error).
  std::string_view values;
  // What it means, for --help and the manual page. A line end starts a
  // continuation line, which --help indents to the help column.
  std::string_view help;
  // Whether it may be given more than once; each time adds its values.
  bool repeats = false;
};

struct ProgramTable {
  std::string_view program;  // "keyvane": the name every message starts with
  std::string_view version;  // printed by --version after the name
  // One line for the manual page's NAME section: what the program does.
  std::string_view summary;
  // --help's text before the option lines (usage lines, what it does) and
  // after them (notes, exit status), each ending in a line end or empty.
  std::string_view usageHead;
  std::string_view usageTail = {};
  std::span<const OptionRow> options;
  // The column at which --help starts each option's help text.
  std::size_t helpColumn = 24;
  // The most operands the program takes; one more is a usage error that
  // reads extraOperand followed by the word in quotes.
  std::size_t maxOperands = std::numeric_limits<std::size_t>::max();
  std::string_view extraOperand = {};
  // Whether the words after "--" are handed on (ParsedCommandLine::passed)
  // rather than read as operands.
  bool passesOn = false;
};

}  // namespace suite::app
