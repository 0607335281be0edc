#include "reelrender/run.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "reelrender/command_line.h"
#include "reelrender/frame_log.h"
#include "reelrender/frame_order.h"
#include "reelrender/frame_plan.h"
#include "reelrender/frame_records.h"
#include "reelrender/hosts_file.h"
#include "reelrender/image_check.h"
#include "reelrender/motion_blur.h"
#include "suite/job_count.h"
#include "reelrender/parallel_command.h"
#include "reelrender/process.h"
#include "reelrender/report.h"
#include "reelrender/run_monitor.h"

#ifndef SUITE_VERSION
#error "SUITE_VERSION must be defined by the build"
#endif

namespace reelrender {

namespace fs = std::filesystem;

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

void say(const std::string& text) { std::fprintf(stderr, "reelrender: %s\n", text.c_str()); }

int PrintToStdout(const std::string& text) {
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  return written ? kSuccess : kFailure;
}

std::string FramesText(std::size_t count, const std::string& noun = "frame") {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// A scratch folder for parallel's input sources, job log and job output,
// removed with everything in it when the run ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/reelrender.XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  const std::string& path() const { return path_; }  // empty when it could not be made

 private:
  std::string path_;
};

bool WriteFile(const std::string& path, const std::string& contents) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  return std::fclose(file) == 0 && written;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

// How each job ended, by sequence number, from parallel's job log. A job
// tried twice has the outcome of its last try.
struct JobEnd {
  int exitValue = 0;
  int signal = 0;
  double seconds = 0;     // how long its last try ran
  bool timedOut = false;  // its last try ran out of its --timeout (jobs of several frames)
  bool succeeded() const { return exitValue == 0 && signal == 0; }
};

// Answers nothing when the log cannot be opened.
std::optional<std::map<std::size_t, JobEnd>> ReadJoblog(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::map<std::size_t, JobEnd> ends;
  std::string line;
  std::getline(in, line);  // the column names
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string field[8];
    bool whole = true;
    for (std::string& value : field) whole = whole && static_cast<bool>(std::getline(fields, value, '\t'));
    if (!whole) continue;
    try {
      ends[std::stoul(field[0])] = JobEnd{std::stoi(field[6]), std::stoi(field[7]), std::stod(field[3])};
    } catch (const std::exception&) {
      continue;  // a line cut short
    }
  }
  return ends;
}

// How each frame ended, by its number, when jobs render several frames
// (frame_records.h), as ReadJoblog says it of one-frame jobs: coreutils'
// timeout ends a try that ran out of its time with status 124, or 137 when it
// had to kill POV-Ray; a try stopped from outside has no status.
std::map<std::size_t, JobEnd> FrameEnds(const std::string& records, std::size_t count, bool timeout) {
  std::map<std::size_t, JobEnd> ends;
  for (const auto& [frame, tries] : ReadFrameRecords(records, count)) {
    JobEnd& end = ends[frame];
    if (tries.rendered) continue;
    end.exitValue = tries.lastStatus.value_or(1);
    end.timedOut = timeout && (end.exitValue == 124 || end.exitValue == 137);
  }
  return ends;
}

// The progress line on a terminal: frames done of the total, the rate so
// far and the time left at that rate, rewritten in place as parallel's job
// log grows by a line per frame done.
class Progress {
 public:
  explicit Progress(std::size_t total, std::string noun = "frame")
      : total_(total), noun_(std::move(noun)), start_(std::chrono::steady_clock::now()) {}

  void show(const std::string& joblog) {
    count_new_lines(joblog);
    // parallel writes the log's first line, the column names, when it starts.
    const std::size_t done = std::min(lines_ > 0 ? lines_ - 1 : 0, total_);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string line = "reelrender: " + std::to_string(done) + " of " + FramesText(total_, noun_);
    if (done > 0 && seconds > 0) {
      const double rate = static_cast<double>(done) / seconds;
      char figures[64];
      std::snprintf(figures, sizeof figures, ", %.2f frames/s, %.0f s left", rate,
                    static_cast<double>(total_ - done) / rate);
      line += figures;
    }
    std::fprintf(stderr, "\r%-*s", static_cast<int>(shown_), line.c_str());
    shown_ = std::max(shown_, line.size());
  }

  // Clears the line for what follows.
  void finish() {
    if (shown_ > 0) std::fprintf(stderr, "\r%*s\r", static_cast<int>(shown_), "");
  }

 private:
  // Counts the lines the log has completed since the last look: parallel
  // only appends to it, so what was read once is not read again. A log not
  // there yet (parallel is starting) counts none.
  void count_new_lines(const std::string& joblog) {
    std::ifstream in(joblog, std::ios::binary);
    if (!in || !in.seekg(read_)) return;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
      lines_ += static_cast<std::size_t>(std::count(buffer, buffer + in.gcount(), '\n'));
      read_ += in.gcount();
    }
  }

  const std::size_t total_;
  const std::string noun_;
  const std::chrono::steady_clock::time_point start_;
  std::size_t shown_ = 0;
  std::streamoff read_ = 0;  // how much of the log has been counted
  std::size_t lines_ = 0;    // the line ends in it
};

// Where reeljoin is: beside this program, else found on PATH.
std::string ReeljoinProgram(const std::string& program_folder) {
  if (!program_folder.empty()) {
    const std::string beside = program_folder + "/reeljoin";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  return "reeljoin";
}

class Render {
 public:
  Render(const RenderRequest& request, FramePlan plan, std::string program_folder)
      : request_(request),
        plan_(std::move(plan)),
        programFolder_(std::move(program_folder)),
        terminal_(::isatty(STDERR_FILENO) == 1) {}

  int go() {
    if (!request_.reportFile.empty()) report_.emplace(request_.reportFile, request_, plan_);
    const int status = render_and_join();
    if (report_) {
      report_->Finish(status, interrupted_);
      if (!report_->problem().empty()) say(report_->problem());
    }
    return status;
  }

 private:
  int render_and_join() {
    std::vector<const Frame*> pending;
    const std::optional<fs::file_time_type> withChanged = WithFilesChangedAt(plan_);
    for (const Frame& frame : plan_.frames) {
      if (request_.force || !IsRendered(frame, request_, withChanged)) {
        pending.push_back(&frame);
      } else if (report_) {
        report_->Kept(frame);
      }
    }
    if (report_ && !report_->Begin()) {
      say(report_->problem());
      report_.reset();
      return kUsage;
    }
    const std::size_t kept = plan_.frames.size() - pending.size();
    if (pending.empty()) {
      if (terminal_) say("all " + FramesText(kept) + " already rendered");
    } else {
      if (terminal_ && kept > 0)
        say(FramesText(kept) + " already rendered, " + std::to_string(pending.size()) + " to go");
      if (request_.order == FrameOrder::Spread) {
        std::vector<const Frame*> spread;
        for (std::size_t position : SpreadOrder(pending.size())) spread.push_back(pending[position]);
        pending = std::move(spread);
      }
      if (!(request_.motionBlur ? render_blurred(pending, withChanged) : render(pending))) return kFailure;
      if (terminal_) say(FramesText(pending.size()) + " rendered");
    }
    return request_.movie.empty() ? kSuccess : join_movie();
  }

  // Renders the sub-frames of `pending` (motion_blur.h), combining each frame
  // as soon as its sub-frames are rendered; answers whether every frame was
  // rendered, after reporting those that were not. After an interruption the
  // frames left are not combined: the next run does it.
  bool render_blurred(const std::vector<const Frame*>& pending, std::optional<fs::file_time_type> withChanged) {
    BlurredFrames blurred(request_, pending, withChanged);
    if (report_) {
      blurred.OnEnded([this](const Frame& frame, const std::string& failure) { report_->Ended(frame, failure); });
    }
    blurred.CombineKept();
    blurred_ = &blurred;
    const bool rendered = blurred.Jobs().empty() || render(blurred.Jobs());
    blurred_ = nullptr;
    if (interrupted_) return false;
    const std::vector<std::string> failures = blurred.CombineRest();
    if (!failures.empty()) {
      say(std::to_string(failures.size()) + " of " + FramesText(pending.size()) + " not combined:");
      for (const std::string& failure : failures) std::fprintf(stderr, "  %s\n", failure.c_str());
    }
    return rendered && failures.empty() && blurred.CombinedCount() == pending.size();
  }

  // Renders `pending`; answers whether every one of them was rendered,
  // after reporting those that were not. With motion blur the frames are the
  // sub-frames, rendered by their own request and combined as they come.
  bool render(const std::vector<const Frame*>& pending) {
    const RenderRequest& jobs = blurred_ != nullptr ? blurred_->JobRequest() : request_;
    const std::string noun = blurred_ != nullptr ? "sub-frame" : "frame";
    const ScratchFolder scratch;
    if (scratch.path().empty()) {
      say("cannot make a scratch folder for GNU parallel");
      return false;
    }
    const ParallelRun parallel = MakeParallelRun(jobs, plan_, pending, scratch.path());
    for (const auto& [path, contents] : parallel.inputFiles) {
      if (!WriteFile(path, contents)) {
        say("cannot write " + path);
        return false;
      }
    }
    ProgramRun program{parallel.argv, plan_.root.string(), {}, {}};
    Progress progress(pending.size(), noun);
    const std::string progressLog =
        parallel.frameRecords.empty() ? parallel.joblog : parallel.frameRecords + "/" + kFrameEnds;
    if (terminal_) program.while_running = [&] { progress.show(progressLog); };
    std::optional<RunMonitor> monitor;
    if (report_) {
      // Jobs of several frames keep each frame's log by its number in the run.
      std::vector<std::vector<const Frame*>> jobFrames = RunMonitor::OneFrameAJob(pending);
      std::map<const Frame*, std::size_t> numbers;
      if (!parallel.frameRecords.empty()) {
        jobFrames.clear();
        for (const std::vector<std::size_t>& group : parallel.groups) {
          jobFrames.emplace_back();
          for (const std::size_t position : group) jobFrames.back().push_back(pending[position]);
        }
        for (std::size_t i = 0; i < pending.size(); ++i) numbers[pending[i]] = i + 1;
      }
      monitor.emplace(*report_, std::move(jobFrames), parallel.results, parallel.joblog,
                      [&, numbers](const Frame& frame, std::size_t sequence) {
                        KeepLog(frame, parallel, numbers.empty() ? sequence : numbers.at(&frame));
                      });
      program.while_running = [&, shown = program.while_running] {
        if (shown) shown();
        monitor->Look();
      };
    }
    if (blurred_ != nullptr) {
      program.while_running = [&, shown = program.while_running] {
        if (shown) shown();
        if (parallel.frameRecords.empty()) {
          blurred_->Follow(parallel.joblog);
        } else {
          blurred_->FollowFrameEnds(progressLog);
        }
      };
    }
    const ProgramResult result = RunProgram(program);
    interrupted_ = result.interrupted;
    if (monitor) monitor->Look(true);
    if (terminal_) progress.finish();
    // A try that --timeout stopped on another machine, like one interrupted,
    // never ran its cleanup there.
    if ((result.interrupted || request_.timeoutSeconds) && result.started && !request_.hostsFile.empty()) {
      remove_remote_copies(result.pid);
    }
    if (!result.started) {
      say(result.problem + " (GNU parallel renders the frames; make deps installs it)");
      return false;
    }
    // parallel writes its job log when it starts; an interrupted one may not have.
    const std::optional<std::map<std::size_t, JobEnd>> joblog = ReadJoblog(parallel.joblog);
    if (!joblog && !result.interrupted) say("cannot read GNU parallel's job log " + parallel.joblog);
    const std::map<std::size_t, JobEnd> ends =
        parallel.frameRecords.empty()
            ? joblog.value_or(std::map<std::size_t, JobEnd>{})
            : FrameEnds(parallel.frameRecords, pending.size(), request_.timeoutSeconds.has_value());
    std::vector<std::string> failures;
    std::size_t rendered = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      const Frame& frame = *pending[i];
      const std::size_t failed = failures.size();
      std::error_code error;
      fs::remove(frame.tempPath, error);  // left by a job that was stopped
      fs::remove(frame.statePath, error);
      const auto end = ends.find(i + 1);
      bool ended = true;
      if (end == ends.end()) {
        failures.push_back(frame.shownFrame + ": not rendered");
        ended = false;
      } else if (!end->second.succeeded()) {
        if (result.interrupted) {
          failures.push_back(frame.shownFrame + ": stopped");
          ended = false;
        } else if (timed_out(end->second)) {
          failures.push_back(frame.shownFrame + ": ran out of its " + std::to_string(*request_.timeoutSeconds) +
                             " s (--timeout) on its last try, see " + KeepLog(frame, parallel, i + 1));
        } else {
          failures.push_back(frame.shownFrame + ": failed twice, see " + KeepLog(frame, parallel, i + 1));
        }
      } else if (blurred_ != nullptr ? !blurred_->Arrived(frame)
                                     : !IsCompleteImage(frame.imagePath, jobs.format, jobs.width, jobs.height)) {
        failures.push_back(frame.shownFrame + ": POV-Ray succeeded but no whole image " + frame.shownImage +
                           " arrived");
      } else {
        ++rendered;
        RemoveFrameLogs(frame);  // the log of an earlier failure
      }
      if (report_ && !ended) {
        report_->NeverEnded(frame);
      } else if (report_) {
        report_->Ended(frame, failures.size() > failed ? failures.back() : std::string());
      }
    }
    if (failures.empty()) return true;
    if (result.interrupted) {
      say("interrupted: " + std::to_string(rendered) + " of " + FramesText(pending.size(), noun) + " rendered");
    } else {
      say(std::to_string(failures.size()) + " of " + FramesText(pending.size(), noun) + " not rendered:");
    }
    if (!result.interrupted || terminal_) {
      for (const std::string& failure : failures) std::fprintf(stderr, "  %s\n", failure.c_str());
    }
    if (ends.empty() && !result.interrupted) say("GNU parallel ended with status " + std::to_string(result.status));
    return false;
  }

  // Whether parallel stopped the last try for --timeout: it ended by a
  // signal once the limit had passed.
  bool timed_out(const JobEnd& end) const {
    return end.timedOut || (request_.timeoutSeconds && end.signal != 0 && end.seconds >= *request_.timeoutSeconds);
  }

  // An interrupted parallel, and one that stopped tries for --timeout, leaves
  // the scratch folders of the jobs it stopped on the machines:
  // ~/.parallel/tmp/HOST-PID-SEQUENCE, named by this host and parallel's
  // process id. Removes them from every machine of the hosts
  // file, this one (":") too, as best it can and quietly: a machine that
  // cannot be reached keeps its copies.
  void remove_remote_copies(int parallel_pid) const {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return;
    for (const char* c = host; *c != '\0'; ++c) {
      const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                         *c == '-' || *c == '.' || *c == '_';
      if (!plain) return;  // the name goes into a shell command
    }
    const char* home = std::getenv("HOME");
    const std::string pattern = ".parallel/tmp/" + std::string(host) + "-" + std::to_string(parallel_pid) + "-*";
    const ProgramRun cleanup{
        {"parallel", "--will-cite", "--nonall", "--timeout", "60", "--sshloginfile", request_.hostsFile,
         "rm -rf " + pattern + "; rmdir .parallel/tmp .parallel 2> /dev/null; true"},
        home != nullptr ? home : "/",
        "/dev/null",
        {}};
    RunProgram(cleanup);
  }

  // Writes the output of job `sequence` (or, when jobs render several
  // frames, of frame `sequence`'s last try), POV-Ray's messages, beside the
  // scene (frame_log.h); answers the log's name for the summary. Output that
  // cannot be read keeps no log, and an earlier failure's log is removed,
  // lest it be taken for this one.
  std::string KeepLog(const Frame& frame, const ParallelRun& parallel, std::size_t sequence) {
    const std::string job = parallel.results + "/" + std::to_string(sequence) + "/";
    const bool framesRun = !parallel.frameRecords.empty();
    const std::optional<std::string> out =
        ReadFile(framesRun ? FrameMessagesPath(parallel.frameRecords, sequence) : job + "stdout");
    const std::optional<std::string> err = framesRun ? std::string() : ReadFile(job + "stderr");
    if (!out || !err) {
      RemoveFrameLogs(frame);
      return "(its messages could not be read from GNU parallel's output)";
    }
    const LogWritten log = WriteFrameLog(frame, *out + (report_ ? WithoutMarks(*err) : *err));
    if (report_) report_->LogKept(frame, log);
    return log.shown;
  }

  int join_movie() {
    // reeljoin's --frames is a limit: a series with a gap would give a
    // shorter movie, or one with an image left from another render.
    const std::string problem = MovieSeriesProblem(plan_, request_.format);
    if (!problem.empty()) {
      say(problem + "; no movie");
      return kFailure;
    }
    std::vector<std::string> argv = {ReeljoinProgram(programFolder_)};
    if (!request_.fps.empty()) argv.insert(argv.end(), {"--fps", request_.fps});
    // "--": the image and the movie are names even when they start with '-'.
    argv.insert(argv.end(), {"--frames", std::to_string(plan_.frames.size()), "--", plan_.frames.front().shownImage,
                             request_.movie});
    const ScratchFolder scratch;
    if (scratch.path().empty()) {
      say("cannot make a scratch folder for reeljoin's messages");
      return kFailure;
    }
    const std::string messages = scratch.path() + "/reeljoin.log";
    const ProgramResult result = RunProgram(ProgramRun{argv, {}, messages, {}});
    if (!result.started) {
      say(result.problem + "; no movie");
      return kFailure;
    }
    if (result.status != 0) {
      std::fputs(ReadFile(messages).value_or("").c_str(), stderr);
      say("reeljoin failed (status " + std::to_string(result.status) + "); no movie");
      return kFailure;
    }
    if (terminal_) say("movie " + request_.movie + " joined");
    return kSuccess;
  }

  const RenderRequest& request_;
  const FramePlan plan_;
  const std::string programFolder_;
  const bool terminal_;
  std::optional<Report> report_;  // with --report
  // While the sub-frames of a blurred run render: their frames.
  BlurredFrames* blurred_ = nullptr;
  bool interrupted_ = false;
};

}  // namespace

int run(const std::vector<std::string>& args, const std::string& program_folder) {
  CommandLine line = ParseCommandLine(args);
  switch (line.action) {
    case CommandLine::Action::Help:
      return PrintToStdout(UsageText());
    case CommandLine::Action::Version:
      return PrintToStdout("reelrender " SUITE_VERSION "\n");
    case CommandLine::Action::ManualPage:
      return PrintToStdout(ManualPage());
    case CommandLine::Action::UsageError:
      say(line.problem);
      std::fputs(UsageText().c_str(), stderr);
      return kUsage;
    case CommandLine::Action::Render:
      break;
  }
  RenderRequest& request = line.request;
  if (!request.hostsFile.empty()) {
    // parallel runs in the root, and would look for a relative name there.
    std::error_code error;
    const fs::path hosts = fs::absolute(request.hostsFile, error);
    const std::string hostsName = request.hostsFile;
    if (error || !fs::is_regular_file(hosts, error) || ::access(hosts.c_str(), R_OK) != 0) {
      say("cannot read the hosts file " + request.hostsFile);
      return kUsage;
    }
    request.hostsFile = hosts.string();
    const std::optional<std::string> text = ReadFile(request.hostsFile);
    if (!text) {
      say("cannot read the hosts file " + hostsName);
      return kUsage;
    }
    const HostsCheck check = CheckHostsFile(*text);
    if (!check.problem.empty()) {
      say("cannot use the hosts file " + hostsName +
          (check.line > 0 ? ", line " + std::to_string(check.line) : std::string()) + ": " + check.problem);
      return kUsage;
    }
  }
  if (!request.reportFile.empty()) {
    const std::string problem = CheckReportFile(request.reportFile);
    if (!problem.empty()) {
      say(problem);
      return kUsage;
    }
  }
  PlanResult planned = PlanFrames(request);
  if (!planned.plan) {
    say(planned.problem);
    return kUsage;
  }
  // The jobs' command is POSIX shell whatever the user's login shell here,
  // and rsync (3.2.4 and later) must not quote again the names parallel has
  // quoted for the remote shell already.
  if (!request.jobs && request.hostsFile.empty()) {
    request.jobs = suite::DefaultJobs(suite::UsableCores(), suite::AvailableMemory(), request.width, request.height);
  }
  ::setenv("PARALLEL_SHELL", "/bin/sh", 0);
  ::setenv("RSYNC_OLD_ARGS", "1", 0);
  return Render(request, std::move(*planned.plan), program_folder).go();
}

}  // namespace reelrender
