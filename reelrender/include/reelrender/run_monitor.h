#pragma once

// How the frames of a run fare while GNU parallel renders them, learnt for
// the report page (report.h) from what the run leaves in its scratch folder:
//
//   - Given a report, the frame script writes a line to its job's standard
//     error when it starts a frame and when it has ended it,
//         reelrender-report: start K on LOGIN
//         reelrender-report: end K STATUS
//     K counting the frames its job carries from 1, LOGIN being parallel's
//     ($PARALLEL_SSHLOGIN: ":" for this machine, else the login of the hosts
//     file line) and STATUS the frame's exit status (0: its image is in
//     place where the job ran). Everything else the script and POV-Ray say
//     goes to its standard output, the log. parallel keeps each job's
//     standard error in RESULTS/N/stderr as it comes, from every machine,
//     and starts the file afresh for a try again.
//   - parallel's job log gets a line when a job has ended for good (its last
//     try), once its images were sent back.
//
// A job may carry several frames: the monitor is told which.

#include <chrono>
#include <cstddef>
#include <functional>
#include <ios>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "reelrender/frame_plan.h"
#include "reelrender/report.h"

namespace reelrender {

// Every marker line starts with it.
inline constexpr char kReportMarker[] = "reelrender-report: ";

// The frame script's commands (POSIX sh, no braces or single quotes) that
// write the markers of frame `frame` (a number, or a variable: "1", "$k")
// to file descriptor 3, which the script opened on its standard error before
// sending that to its standard output ("exec 3>&2 2>&1"); `status` is the
// frame's exit status ("0", "$status"). Each ends in "; ".
std::string StartMarkCommand(const std::string& frame);
std::string EndMarkCommand(const std::string& frame, const std::string& status);

// `text` (a job's standard error) without its marker lines: what goes into
// a log.
std::string WithoutMarks(const std::string& text);

// What the markers in a job's standard error say, by K: the login of each
// frame started and the status of each ended. Lines cut short, and lines
// that are no markers (messages of ssh or rsync), are passed over.
struct JobMarks {
  std::map<std::size_t, std::string> started;
  std::map<std::size_t, int> ended;
};
JobMarks ReadMarks(std::string_view text);

class RunMonitor {
 public:
  // jobs[j]: the frames job j + 1 carries, in order (K = 1, 2, ...).
  // `keepLog` keeps the log of a frame whose job failed for good, given the
  // job's sequence number, while the run goes on. `report` must outlive it.
  RunMonitor(Report& report, std::vector<std::vector<const Frame*>> jobs, std::string results, std::string joblog,
             std::function<void(const Frame&, std::size_t)> keepLog);

  // One frame a job: job j + 1 renders frames[j].
  static std::vector<std::vector<const Frame*>> OneFrameAJob(const std::vector<const Frame*>& frames);

  // Reads what is new (at most once a second, every time when `last`), tells
  // the report, and gives it its tick (Report::Tick).
  void Look(bool last = false);

 private:
  void ReadJoblog();
  void JobEnded(std::size_t sequence, const std::string& login, bool succeeded);
  JobMarks MarksOf(std::size_t sequence) const;

  Report& report_;
  const std::vector<std::vector<const Frame*>> jobs_;
  const std::string results_;
  const std::string joblog_;
  const std::function<void(const Frame&, std::size_t)> keepLog_;
  std::chrono::steady_clock::time_point looked_{};
  std::streamoff joblogRead_ = 0;  // how much of the job log has been read
  std::size_t nextStart_ = 1;      // the first job not seen started
  std::set<std::size_t> running_;  // seen started, not ended
  std::vector<bool> ended_;        // by sequence number - 1
};

}  // namespace reelrender
