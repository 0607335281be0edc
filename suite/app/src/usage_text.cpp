/*
 * Builds the texts about a command line from the option table and drives a console run with them.
 * HelpText is the base: UsageErrorText puts the problem in front of it. ManualPage goes through
 * the same rows itself, passing their texts through Roff. RunCommandLine parses, lets
 * AnswerWithoutJob deal with what is no job, then calls read and, only if that reports no problem,
 * run.
 */
#include "suite/app/usage_text.h"

#include <cctype>
#include <ostream>
#include <string>

namespace suite::app {

namespace {

// The row's lead as --help shows it: "--frames N".
std::string Lead(const OptionRow& row) {
  std::string lead(row.name);
  if (!row.values.empty()) lead += " " + std::string(row.values);
  return lead;
}

// `text` for roff: backslashes written as \e, a line that would start with
// a control character guarded by \&, minus signs as \-.
std::string Roff(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    // Roff takes a leading . or ' as the start of a request and would drop the line from the page;
    // \& prints nothing but moves the character off the line's start.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

// A preformatted block: the text kept line for line as --help prints it.
std::string RoffBlock(std::string_view text) {
  while (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  // Text that is empty or only line ends gives no block at all, which ManualPage relies on to
  // leave out the NOTES heading.
  if (text.empty()) return {};
  return ".nf\n" + Roff(text) + "\n.fi\n";
}

std::string ManualEntry(std::string_view name, std::string_view values, std::string_view help) {
  std::string entry = ".TP\n.B " + Roff(name) + "\n";
  // .BI sets its arguments in bold and italic by turns and joins them without a gap, so the name
  // carries its own trailing space. The quotes keep several value names together as one italic
  // argument.
  if (!values.empty()) entry = ".TP\n.BI \"" + Roff(name) + " \" \"" + Roff(values) + "\"\n";
  std::string text(help);
  for (char& c : text) {
    // The line ends are placed for the help column; as spaces they let man fill the paragraph to
    // its own width.
    if (c == '\n') c = ' ';
  }
  return entry + Roff(text) + "\n";
}

}  // namespace

std::string HelpText(const ProgramTable& table) {
  std::string text(table.usageHead);
  for (const OptionRow& row : table.options) {
    std::string line = "  " + Lead(row);
    // At least two spaces must separate the lead from its help. With a help column of 24, a line
    // of 22 characters still fits, while one of 23 sends the help to the next line.
    if (line.size() + 2 > table.helpColumn) {
      line += "\n";
      line += std::string(table.helpColumn, ' ');
    } else {
      line.resize(table.helpColumn, ' ');
    }
    for (const char c : row.help) {
      line += c;
      if (c == '\n') line += std::string(table.helpColumn, ' ');
    }
    text += line + "\n";
  }
  text += table.usageTail;
  return text;
}

std::string VersionText(const ProgramTable& table) {
  return std::string(table.program) + " " + std::string(table.version) + "\n";
}

std::string UsageErrorText(const ProgramTable& table, std::string_view problem) {
  return std::string(table.program) + ": " + std::string(problem) + "\n\n" + HelpText(table);
}

std::string ManualPage(const ProgramTable& table) {
  std::string title(table.program);
  // The cast matters because toupper is undefined for negative values other than EOF, which a
  // plain char may hold.
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // VersionText ends in a line end, which is cut off here because it would break the .TH request
  // in two.
  std::string page = ".TH " + title + " 1 \"\" \"" + Roff(VersionText(table).substr(0, VersionText(table).size() - 1)) +
                     "\" \"User Commands\"\n";
  page += ".SH NAME\n" + Roff(table.program) + " \\- " + Roff(table.summary) + "\n";
  page += ".SH SYNOPSIS\n" + RoffBlock(table.usageHead);
  page += ".SH OPTIONS\n";
  for (const OptionRow& row : table.options) page += ManualEntry(row.name, row.values, row.help);
  page += ManualEntry("-h, --help", "", "print the usage and exit");
  page += ManualEntry("--version", "", "print the program's name and version and exit");
  const std::string notes = RoffBlock(table.usageTail);
  if (!notes.empty()) page += ".SH NOTES\n" + notes;
  return page;
}

std::optional<int> AnswerWithoutJob(const ProgramTable& table, const ParsedCommandLine& line, std::ostream& out,
                                    std::ostream& err) {
  switch (line.action) {
    case ParsedCommandLine::Action::Help:
      out << HelpText(table);
      return 0;
    case ParsedCommandLine::Action::Version:
      out << VersionText(table);
      return 0;
    case ParsedCommandLine::Action::ManualPage:
      out << ManualPage(table);
      return 0;
    case ParsedCommandLine::Action::UsageError:
      err << UsageErrorText(table, line.problem);
      return 2;
    case ParsedCommandLine::Action::Run:
      break;
  }
  return std::nullopt;
}

int RunCommandLine(const ProgramTable& table, std::span<const char* const> words, std::ostream& out, std::ostream& err,
                   const std::function<std::optional<std::string>(const ParsedCommandLine&)>& read,
                   const std::function<int()>& run) {
  const ParsedCommandLine line = ParseCommandLine(table, words);
  // This tests whether a status is held, not its value, so the 0 of --help also returns here,
  // before read is called.
  if (const std::optional<int> status = AnswerWithoutJob(table, line, out, err)) return *status;
  if (const std::optional<std::string> problem = read(line)) {
    err << UsageErrorText(table, *problem);
    return 2;
  }
  return run();
}

int WithOutputWritten(const ProgramTable& table, int status, std::ostream& out, std::ostream& err) {
  // A write that failed earlier leaves its mark on the stream, so the test after the flush catches
  // that as well as a failure of the flush itself. With a status other than 0, out is not flushed
  // here.
  if (status != 0 || out.flush()) return status;
  err << table.program << ": cannot write the output\n";
  return 1;
}

}  // namespace suite::app
