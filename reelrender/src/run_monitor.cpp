/*
 * Turns the files that a batch of render jobs leaves on disk into calls on a Report. The command
 * builders make a job print marked lines as a frame starts and ends, and ReadMarks parses such
 * lines back out of the job's stderr file. Look is meant to be called again and again: it takes
 * ended jobs from the joblog first, then finds jobs that have begun and reads their marks. Job
 * numbers count from 1, so job n is jobs_[n - 1], and a job is in running_ or marked in ended_,
 * not both.
 */
#include "reelrender/run_monitor.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace reelrender {

namespace {

constexpr std::string_view kMarker = kReportMarker;

// Reads a whole number at the start of `text`; answers the digits read
// (none: not a number).
std::size_t ReadNumber(std::string_view text, std::size_t& number) {
  // Stopping at nine digits keeps the value below 10^9, so it fits an int as well. A tenth digit
  // stays unread, and callers that compare the count with the text's length refuse such a number.
  std::size_t at = 0;
  number = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at < 9) number = number * 10 + (text[at++] - '0');
  return at;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string StartMarkCommand(const std::string& frame) {
  // The frame is pasted in unquoted, so it may be a shell expression as well as a number.
  // Descriptor 3 has to be open in the shell that runs this.
  return "printf \"" + std::string(kMarker) + "start %s on %s\\n\" " + frame + " \"$PARALLEL_SSHLOGIN\" >&3; ";
}

std::string EndMarkCommand(const std::string& frame, const std::string& status) {
  return "printf \"" + std::string(kMarker) + "end %s %s\\n\" " + frame + " " + status + " >&3; ";
}

std::string WithoutMarks(const std::string& text) {
  std::string kept;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    // The newline belongs to the line, so the text kept is byte for byte the original, even when
    // its last line has none.
    if (std::string_view(text).substr(at, next - at).substr(0, kMarker.size()) != kMarker) {
      kept.append(text, at, next - at);
    }
    at = next;
  }
  return kept;
}

JobMarks ReadMarks(std::string_view text) {
  JobMarks marks;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;  // cut short: still being written
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with(kMarker)) continue;
    line.remove_prefix(kMarker.size());
    std::size_t frame = 0;
    if (line.starts_with("start ")) {
      line.remove_prefix(6);
      const std::size_t digits = ReadNumber(line, frame);
      if (digits == 0 || frame == 0 || !line.substr(digits).starts_with(" on ")) continue;
      marks.started[frame] = std::string(line.substr(digits + 4));
      // A new try cancels the earlier result: after start 1, end 1 1, start 1, frame 1 counts as
      // rendering again, not as failed.
      marks.ended.erase(frame);
    } else if (line.starts_with("end ")) {
      line.remove_prefix(4);
      const std::size_t digits = ReadNumber(line, frame);
      std::size_t status = 0;
      if (digits == 0 || frame == 0 || line.substr(digits, 1) != " ") continue;
      const std::string_view rest = line.substr(digits + 1);
      // The status must fill the rest of the line, so "0x" or an empty status leaves the frame
      // without an end.
      if (ReadNumber(rest, status) == 0 || ReadNumber(rest, status) != rest.size()) continue;
      marks.ended[frame] = static_cast<int>(status);
    }
  }
  return marks;
}

// The order of the jobs must be that of the sequence numbers in the joblog. The Frame pointers and
// the report are not owned and must outlive the monitor; keepLog may be empty.
RunMonitor::RunMonitor(Report& report, std::vector<std::vector<const Frame*>> jobs, std::string results,
                       std::string joblog, std::function<void(const Frame&, std::size_t)> keepLog)
    : report_(report),
      jobs_(std::move(jobs)),
      results_(std::move(results)),
      joblog_(std::move(joblog)),
      keepLog_(std::move(keepLog)),
      ended_(jobs_.size(), false) {}

std::vector<std::vector<const Frame*>> RunMonitor::OneFrameAJob(const std::vector<const Frame*>& frames) {
  std::vector<std::vector<const Frame*>> jobs;
  for (const Frame* frame : frames) jobs.push_back({frame});
  return jobs;
}

JobMarks RunMonitor::MarksOf(std::size_t sequence) const {
  return ReadMarks(ReadWhole(results_ + "/" + std::to_string(sequence) + "/stderr"));
}

void RunMonitor::Look(bool last) {
  const auto now = std::chrono::steady_clock::now();
  if (last || now - looked_ >= std::chrono::seconds(1)) {
    looked_ = now;
    // Goes before the loops below: it erases ended jobs from running_, which must not happen while
    // that set is being walked.
    ReadJoblog();
    // Jobs start in order of their numbers, nearly always: a few beyond
    // the first not seen are looked for too.
    constexpr std::size_t kLookahead = 8;
    for (std::size_t sequence = nextStart_; sequence <= jobs_.size() && sequence < nextStart_ + kLookahead;
         ++sequence) {
      if (ended_[sequence - 1] || running_.count(sequence) > 0) continue;
      std::error_code error;
      if (std::filesystem::exists(results_ + "/" + std::to_string(sequence) + "/stderr", error)) {
        running_.insert(sequence);
      }
    }
    while (nextStart_ <= jobs_.size() && (ended_[nextStart_ - 1] || running_.count(nextStart_) > 0)) ++nextStart_;
    for (const std::size_t sequence : running_) {
      const JobMarks marks = MarksOf(sequence);
      const std::vector<const Frame*>& frames = jobs_[sequence - 1];
      for (const auto& [k, login] : marks.started) {
        // Mark numbers count frames within the job, from 1; one past the job's end would index
        // outside the vector.
        if (k > frames.size()) continue;
        const auto end = marks.ended.find(k);
        if (end == marks.ended.end()) {
          report_.Rendering(*frames[k - 1], login);
        } else if (end->second == 0) {
          report_.Rendered(*frames[k - 1], login, login == ":");
        } else {
          // Not final, as the job may try the frame again; Failed comes from JobEnded.
          report_.TryFailed(*frames[k - 1]);
        }
      }
    }
  }
  report_.Tick();
}

void RunMonitor::ReadJoblog() {
  std::ifstream in(joblog_, std::ios::binary);
  if (!in || !in.seekg(joblogRead_)) return;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string added = text.str();
  // Takes in whole lines and leaves a half-written one for the next call: of "ab\ncd", three bytes
  // are consumed and "cd" is read again later.
  const std::size_t whole = added.rfind('\n');
  if (whole == std::string::npos) return;
  joblogRead_ += static_cast<std::streamoff>(whole + 1);
  std::istringstream lines(added.substr(0, whole + 1));
  std::string line;
  while (std::getline(lines, line)) {
    // Seq, Host, Starttime, JobRuntime, Send, Receive, Exitval, Signal, Command.
    std::istringstream fields(line);
    std::string field[8];
    bool complete = true;
    for (std::string& value : field) complete = complete && static_cast<bool>(std::getline(fields, value, '\t'));
    std::size_t sequence = 0;
    if (!complete || ReadNumber(field[0], sequence) != field[0].size() || sequence == 0 || sequence > jobs_.size()) {
      continue;  // the column names
    }
    // Both the exit value and the signal must be 0, so a job ended by a signal counts as failed.
    JobEnded(sequence, field[1], field[6] == "0" && field[7] == "0");
  }
}

void RunMonitor::JobEnded(std::size_t sequence, const std::string& login, bool succeeded) {
  if (ended_[sequence - 1]) return;
  ended_[sequence - 1] = true;
  running_.erase(sequence);
  // A failed job may still have finished some frames. If frame 1 of three ended with 0 and frame 2
  // with 1, the first is reported rendered and the other two failed.
  const JobMarks marks = succeeded ? JobMarks{} : MarksOf(sequence);
  const std::vector<const Frame*>& frames = jobs_[sequence - 1];
  for (std::size_t k = 1; k <= frames.size(); ++k) {
    const auto end = marks.ended.find(k);
    if (succeeded || (end != marks.ended.end() && end->second == 0)) {
      report_.Rendered(*frames[k - 1], login, true);
    } else {
      report_.Failed(*frames[k - 1], login, "its last try failed");
      if (keepLog_) keepLog_(*frames[k - 1], sequence);
    }
  }
}

}  // namespace reelrender
