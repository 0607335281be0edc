/*
 * Checks the command-line parser and the texts made from the same option table. One small table
 * feeds everything: the parameterised cases parse word lists against it and compare the outcome,
 * and the later tests compare its help, version, usage error and manual page with literal text. A
 * change to a row or to the table therefore has to be followed in the expected strings further
 * down.
 */
#include "suite/app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/app/usage_text.h"

namespace suite::app {
namespace {

using Words = std::vector<std::string>;
using Action = ParsedCommandLine::Action;

// The value text also tells how many words an option takes: "NAME FRAME" takes two, an empty one
// makes a flag. Rows ending in true may be repeated, while a second --size or --force is a fault.
// The line break in --key's help and the overlong last name are there for the layout tests.
constexpr OptionRow kRows[] = {
    {"--size", "WxH", "image size"},
    {"--key", "NAME FRAME", "a key\nof two values", true},
    {"--with", "FILE", "a file; may be repeated", true},
    {"--force", "", "every frame"},
    {"--a-very-long-option", "VALUE", "help below"},
};

// `helpColumn` is where the help texts start. `extraOperand` is only the beginning of a message,
// which the parser completes with the offending word in quotes. The tail opens with a dot because
// roff takes such a line as a request, so the manual page has to escape it.
constexpr ProgramTable kTable{
    .program = "prog",
    .version = "1.2.3",
    .summary = "a program for the tests",
    .usageHead = "usage: prog [options] NAME...\n\n",
    .usageTail = "\n.A line that roff would read as a request.\n",
    .options = kRows,
    .helpColumn = 20,
    .maxOperands = 2,
    .extraOperand = "two names only, not also ",
    .passesOn = true,
};

// The fields are filled by position, and those after `action` have defaults, so a case lists
// values only as far as the last one it needs.
struct Case {
  const char* name;
  Words words;
  Action action;
  std::string problem = {};
  Words operands = {};
  Words passed = {};
  Words size = {};
  Words key = {};
  std::size_t force = 0;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Lines : public testing::TestWithParam<Case> {};

TEST_P(Lines, AreReadByTheSuitesRules) {
  const Case& c = GetParam();
  const ParsedCommandLine line = ParseCommandLine(kTable, c.words);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.problem, c.problem);
  // For help, version, the manual page and errors only the action and the problem are compared;
  // what else was parsed is left open.
  if (c.action != Action::Run) return;
  EXPECT_EQ(line.operands, c.operands);
  EXPECT_EQ(line.passed, c.passed);
  const auto texts = [&line](std::string_view name) {
    // The values come as views, so they are copied into strings to compare with the expected
    // `Words`.
    const std::vector<std::string_view> values = line.Values(name);
    return Words(values.begin(), values.end());
  };
  EXPECT_EQ(texts("--size"), c.size);
  EXPECT_EQ(texts("--key"), c.key);
  EXPECT_EQ(line.Times("--force"), c.force);
}

// An option takes the words after it whatever they look like: in "--size --help --key -h -x -- -",
// --size gets "--help", --key gets "-h" and "-x", and only then does "--" end the options and pass
// "-" on. With "--key=P 3" the first value follows the equals sign and the second is the next
// word. Help wins over version, and both win over faults, even ones that come earlier. The names
// become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lines,
    testing::Values(
        Case{"nothing", {}, Action::Run},
        Case{"both_value_forms",
             {"a", "--size", "1x2", "--key=P", "3", "b"},
             Action::Run,
             "",
             {"a", "b"},
             {},
             {"1x2"},
             {"P", "3"}},
        Case{"values_are_the_next_words",
             {"--size", "--help", "--key", "-h", "-x", "--", "-"},
             Action::Run,
             "",
             {},
             {"-"},
             {"--help"},
             {"-h", "-x"}},
        Case{"empty_value_after_equals", {"--size=", "a"}, Action::Run, "", {"a"}, {}, {""}},
        Case{"single_dash_words_are_operands", {"-", "-x"}, Action::Run, "", {"-", "-x"}},
        Case{"negative_number_is_an_operand", {"-2"}, Action::Run, "", {"-2"}},
        Case{"repeats_add_values",
             {"--key", "A", "1", "--key", "B", "2", "--force"},
             Action::Run,
             "",
             {},
             {},
             {},
             {"A", "1", "B", "2"},
             1},
        Case{"double_dash_passes_on", {"a", "--", "--size", "b", "--"}, Action::Run, "", {"a"}, {"--size", "b", "--"}},
        Case{"help", {"--help"}, Action::Help}, Case{"short_help", {"a", "-h"}, Action::Help},
        Case{"help_wins_over_faults",
             {"--size", "1", "--size", "2", "--bogus", "--force=1", "--help", "--key"},
             Action::Help},
        Case{"help_wins_over_version", {"--version", "-h"}, Action::Help},
        Case{"version_wins_over_faults", {"--bogus", "--version", "--size"}, Action::Version},
        Case{"help_after_double_dash_is_passed_on", {"a", "--", "--help"}, Action::Run, "", {"a"}, {"--help"}},
        Case{"manual_page", {"--manual-page"}, Action::ManualPage},
        Case{"given_twice", {"--size", "1x1", "a", "--size=2x2"}, Action::UsageError, "--size is given twice"},
        Case{"flag_given_twice", {"--force", "--force"}, Action::UsageError, "--force is given twice"},
        Case{"flag_with_a_value", {"--force=yes"}, Action::UsageError, "--force takes no value"},
        Case{"unknown_option", {"a", "--sise", "1x1"}, Action::UsageError, "unknown option --sise"},
        Case{"unknown_option_with_value", {"--sise=1x1"}, Action::UsageError, "unknown option --sise=1x1"},
        Case{"missing_value", {"a", "--size"}, Action::UsageError, "--size needs a value"},
        Case{"missing_second_value", {"--key", "A"}, Action::UsageError, "--key needs NAME FRAME"},
        Case{"extra_operand", {"a", "b", "c"}, Action::UsageError, "two names only, not also 'c'"}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(UsageText, HelpIsTheTableInColumns) {
  // "  --key NAME FRAME" is 18 characters, and two spaces bring it to column 20. The long option
  // with its value takes 28, so its help moves to the next line, at the same column.
  EXPECT_EQ(HelpText(kTable),
            "usage: prog [options] NAME...\n"
            "\n"
            "  --size WxH        image size\n"
            "  --key NAME FRAME  a key\n"
            "                    of two values\n"
            "  --with FILE       a file; may be repeated\n"
            "  --force           every frame\n"
            "  --a-very-long-option VALUE\n"
            "                    help below\n"
            "\n"
            ".A line that roff would read as a request.\n");
  EXPECT_EQ(VersionText(kTable), "prog 1.2.3\n");
  // The error text ends with the whole help, after one blank line.
  EXPECT_EQ(UsageErrorText(kTable, "--size needs a value"), "prog: --size needs a value\n\n" + HelpText(kTable));
}

TEST(UsageText, ManualPageHasEveryOptionInRoff) {
  const std::string page = ManualPage(kTable);
  // rfind from position 0 can match only at the start, so this checks how the page begins without
  // searching the rest.
  EXPECT_EQ(
      page.rfind(".TH PROG 1 \"\" \"prog 1.2.3\" \"User Commands\"\n.SH NAME\nprog \\- a program for the tests\n", 0),
      0u)
      << page;
  // Here the line break in --key's help becomes a space, unlike in the help text. Hyphens are
  // escaped as "\-", and the tail's leading dot gets "\&" before it so that roff prints the line.
  for (const char* entry :
       {".BI \"\\-\\-size \" \"WxH\"\nimage size\n", ".BI \"\\-\\-key \" \"NAME FRAME\"\na key of two values\n",
        ".B \\-\\-force\nevery frame\n", ".B \\-h, \\-\\-help\n", ".B \\-\\-version\n", "\n\\&.A line that roff"}) {
    // A missing entry is printed with the whole page, and the loop goes on to the remaining ones.
    EXPECT_NE(page.find(entry), std::string::npos) << entry << "\n" << page;
  }
}

}  // namespace
}  // namespace suite::app
