#pragma once

// The report page of a run (--report FILE.html) on disk, kept up to date as
// the run goes: the table of every frame's state (report_page.h), filled in
// from what the run learns (run_monitor.h), with a thumbnail of each
// finished frame (thumbnail.h), made once per frame.
//
// Which file is written: FILE when nothing is there or one of reelrender's
// report pages is (a regular file, not a symbolic link, that starts with
// kReportHeading). Anything else of that name (a file of the user's, a
// symbolic link, even to a page of reelrender's, a folder, a device) is
// refused before the run starts (CheckReportFile), and no page is ever
// written over such a file: when one takes the name while the run goes, the
// page is written no more and problem() says so. Each page is written whole
// to a temporary file beside FILE and renamed over it (suite/file_replace.h),
// so a browser never reads half a page and a stopped run leaves no
// temporary file.
//
// The page is rewritten at most once a second (less often when writing it
// takes more than a tenth of a second) and only when something on it
// changed, and once more when the run ends. Thumbnails are made a share
// of the time at each look (a frame kept from an earlier run gets one
// too), the rest before the last page (unless the run was interrupted).

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "reelrender/command_line.h"
#include "reelrender/frame_log.h"
#include "reelrender/frame_plan.h"
#include "reelrender/report_page.h"

namespace reelrender {

// Empty when `file` may be the report page, as described above; else why
// not, one line without the program's name.
std::string CheckReportFile(const std::string& file);

class Report {
 public:
  // Every frame of `plan` waiting. `request` and `plan` must outlive it.
  Report(std::string file, const RenderRequest& request, const FramePlan& plan);

  // `frame` (of the plan) was rendered by an earlier run.
  void Kept(const Frame& frame);

  // The run starts now: writes the first page. Answers false, with
  // problem() saying why, when it cannot be written.
  bool Begin();

  // What the run learns as it goes; `login` is GNU parallel's (":" for this
  // machine). `frame` is a frame of the plan or, in a motion-blurred run, a
  // sub-frame of one (motion_blur.h), which stands for its frame: its start,
  // failure and log are the frame's, but its frame is rendered only once
  // combined, when the frame itself is Ended. A try of `frame` started, or failed and it is tried again.
  void Rendering(const Frame& frame, const std::string& login);
  void TryFailed(const Frame& frame);
  // `frame` was rendered; with `imageHere`, its image is in its place here
  // (sent back from its machine), so its thumbnail can be made.
  void Rendered(const Frame& frame, const std::string& login, bool imageHere);
  // Its last try failed.
  void Failed(const Frame& frame, const std::string& login, const std::string& why);
  // Its log was kept (or could not be), as WriteFrameLog answered.
  void LogKept(const Frame& frame, const LogWritten& log);
  // When the run is over, frame by frame, what its summary says: empty for a
  // frame rendered, else its line ("NAME: failed twice, see NAME.log").
  void Ended(const Frame& frame, const std::string& failure);
  // When the run is over, a frame whose job never ended (the run was
  // interrupted, or parallel ended early): it did not fail, it is not
  // rendered (stopped, if it was rendering).
  void NeverEnded(const Frame& frame);

  // Makes thumbnails for a share of the time, and rewrites the page when
  // something changed and a second has passed since the last write.
  void Tick();

  // Writes the last page: how the run ended, from the frames' states, the
  // run's exit status (run.h) and whether it was interrupted. A frame still
  // rendering was stopped: it is not rendered.
  void Finish(int status, bool interrupted);

  // Empty while every page was written; else why the page on disk is not
  // up to date, one line without the program's name.
  const std::string& problem() const { return problem_; }

 private:
  bool IsSubFrame(const Frame& frame) const;
  std::size_t index(const Frame& frame) const;  // its row
  FrameRow& row(const Frame& frame);
  void StopIfRendering(FrameRow& frame);
  void Changed() { changed_ = true; }
  void MakeThumbnails(std::chrono::steady_clock::duration budget);
  void QueueThumbnail(const Frame& frame);
  void Write(const std::string& ending);

  const std::string file_;
  const RenderRequest& request_;
  const FramePlan& plan_;
  std::string pageFolder_;  // absolute, for the logs' addresses
  ReportPage page_;
  std::vector<bool> thumbnailQueued_;
  std::deque<std::size_t> thumbnails_;  // rows whose thumbnail is to be made
  std::chrono::steady_clock::time_point start_{};
  std::chrono::steady_clock::time_point written_{};
  std::chrono::steady_clock::duration gap_ = std::chrono::seconds(1);  // between rewrites
  bool changed_ = false;
  bool givenUp_ = false;  // a file not reelrender's took the name
  std::string problem_;
};

}  // namespace reelrender
