/*
 * Keeps one row for each planned frame and writes the rows out as an HTML page while the run goes
 * on. Calls about a frame find its row and update its state; Tick then makes queued thumbnails and
 * writes the page if something changed and enough time has passed. Begin must come before Tick,
 * since Write measures time from start_, and Finish writes the last page with its closing
 * sentence. Write gives up for good once a file that is not such a page holds the name.
 */
#include "reelrender/report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "reelrender/thumbnail.h"
#include "suite/file_replace.h"

namespace reelrender {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHeadingSize = sizeof kReportHeading - 1;

enum class Holder { Nothing, Page, Other };

// What holds `file`: nothing, one of reelrender's pages, or anything else.
// A symbolic link is anything else, whatever it leads to; a file is looked
// at before it is opened, so a device or a pipe is never opened.
Holder HolderOf(const std::string& file) {
  struct stat seen {};
  // Only ENOENT means the name is free; any other error counts as Other, so a doubtful name is not
  // written to.
  if (::lstat(file.c_str(), &seen) != 0) return errno == ENOENT ? Holder::Nothing : Holder::Other;
  if (!S_ISREG(seen.st_mode)) return Holder::Other;
  // The file may change after lstat: O_NOFOLLOW refuses a link put there since, and O_NONBLOCK
  // keeps a pipe from blocking the open.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Holder::Other;
  char head[kHeadingSize];
  // A file shorter than the heading gives a short read, and memcmp is then skipped because head is
  // not filled.
  const bool page = ::pread(fd, head, kHeadingSize, 0) == static_cast<ssize_t>(kHeadingSize) &&
                    std::memcmp(head, kReportHeading, kHeadingSize) == 0;
  ::close(fd);
  return page ? Holder::Page : Holder::Other;
}

std::string FramesText(std::size_t count) { return std::to_string(count) + (count == 1 ? " frame" : " frames"); }

}  // namespace

// An empty answer means the name is free or holds an earlier page. Write looks again each time,
// since the name can be taken during the run.
std::string CheckReportFile(const std::string& file) {
  if (HolderOf(file) != Holder::Other) return {};
  return "--report " + file +
         ": that name is taken by a file that is not a report page of reelrender's, which is never replaced; name "
         "another";
}

Report::Report(std::string file, const RenderRequest& request, const FramePlan& plan)
    : file_(std::move(file)), request_(request), plan_(plan), thumbnailQueued_(plan.frames.size(), false) {
  std::error_code error;
  // Absolute and with links resolved, so LogKept can derive relative addresses from it;
  // weakly_canonical accepts a path whose end does not exist.
  pageFolder_ = fs::weakly_canonical(fs::absolute(file_, error).parent_path(), error).string();
  page_.frames.resize(plan.frames.size());
  for (std::size_t i = 0; i < plan.frames.size(); ++i) page_.frames[i].name = plan.frames[i].shownFrame;
}

// std::less orders pointers into different arrays, which a plain < does not promise. Callers must
// pass the plan's own element, as a copy of it would count as a sub-frame.
bool Report::IsSubFrame(const Frame& frame) const {
  const std::less<const Frame*> before;
  return before(&frame, plan_.frames.data()) || !before(&frame, plan_.frames.data() + plan_.frames.size());
}

// Row i belongs to plan_.frames[i]. A sub-frame needs clockFrame and the request's animation set:
// with first 10, clock frame 12 gives row 2.
std::size_t Report::index(const Frame& frame) const {
  // A sub-frame is a copy of its frame, tied to it by the clock frame's number.
  if (IsSubFrame(frame)) return *frame.clockFrame - request_.animation->first;
  return static_cast<std::size_t>(&frame - plan_.frames.data());
}

FrameRow& Report::row(const Frame& frame) { return page_.frames[index(frame)]; }

// The flag stays set after MakeThumbnails takes the index, so a frame reported as rendered twice
// is queued once.
void Report::QueueThumbnail(const Frame& frame) {
  const std::size_t index = this->index(frame);
  if (thumbnailQueued_[index]) return;
  thumbnailQueued_[index] = true;
  thumbnails_.push_back(index);
}

// Kept rows count as rendered but stay out of Write's rate. The page is not marked changed here,
// because Begin, called afterwards, writes it anyway.
void Report::Kept(const Frame& frame) {
  FrameRow& kept = row(frame);
  kept.state = FrameState::Rendered;
  kept.kept = true;
  QueueThumbnail(frame);
}

bool Report::Begin() {
  start_ = std::chrono::steady_clock::now();
  Write({});
  return problem_.empty();
}

// A rendered or failed row is not taken back. With motion blur a row hears from several sub-frames
// and shows the machine that reported last.
void Report::Rendering(const Frame& frame, const std::string& login) {
  FrameRow& rendering = row(frame);
  const std::string machine = MachineShown(login);
  if (rendering.state == FrameState::Rendering && rendering.machine == machine) return;
  if (rendering.state != FrameState::Waiting && rendering.state != FrameState::Rendering) return;
  rendering.state = FrameState::Rendering;
  rendering.machine = machine;
  Changed();
}

void Report::TryFailed(const Frame& frame) {
  FrameRow& failed = row(frame);
  if (failed.state == FrameState::Rendered || failed.state == FrameState::Failed ||
      (failed.state == FrameState::Waiting && failed.triedAgain)) {
    return;
  }
  failed.state = FrameState::Waiting;
  failed.triedAgain = true;
  Changed();
}

void Report::Rendered(const Frame& frame, const std::string& login, bool imageHere) {
  // Its frame renders on until it is combined (Ended for the frame itself);
  // the run's end, which names no machine, changes nothing.
  if (IsSubFrame(frame)) {
    if (!login.empty()) Rendering(frame, login);
    return;
  }
  FrameRow& rendered = row(frame);
  // Ended passes no login; a row already rendered skips this block and so keeps the machine it was
  // given.
  if (rendered.state != FrameState::Rendered) {
    rendered.state = FrameState::Rendered;
    rendered.machine = MachineShown(login);
    Changed();
  }
  // Outside the block above, so a frame first reported without its image still gets a thumbnail
  // when Ended reports it.
  if (imageHere) QueueThumbnail(frame);
}

void Report::Failed(const Frame& frame, const std::string& login, const std::string& why) {
  FrameRow& failed = row(frame);
  if (failed.state == FrameState::Failed && failed.why == why) return;
  failed.state = FrameState::Failed;
  if (!login.empty()) failed.machine = MachineShown(login);
  failed.why = why;
  Changed();
}

void Report::LogKept(const Frame& frame, const LogWritten& log) {
  FrameRow& failed = row(frame);
  failed.logShown = log.shown;
  failed.logAddress.clear();
  if (log.written) {
    const fs::path& path = log.shown == frame.shownLog ? frame.logPath : frame.spareLogPath;
    // From /work/out to /work/logs/7.txt this gives ../logs/7.txt. The result is empty when no
    // relative path can be formed, and the full path serves instead.
    failed.logAddress = path.lexically_relative(pageFolder_).string();
    if (failed.logAddress.empty()) failed.logAddress = path.string();
  }
  Changed();
}

// A failure starts with shownFrame and a colon and space, hence the 2: "f7: stopped" becomes
// "stopped". The min keeps substr from throwing on a shorter text.
void Report::Ended(const Frame& frame, const std::string& failure) {
  if (failure.empty()) {
    Rendered(frame, {}, true);
    return;
  }
  FrameRow& failed = row(frame);
  // The summary's line without the frame's name, and without the log it
  // names when the page links to it.
  std::string why = failure.substr(std::min(failure.size(), frame.shownFrame.size() + 2));
  // "failed twice, see f7.log" becomes "failed twice", as StateText adds the link itself. LogKept
  // must have run before this for the link to be known.
  const std::size_t see = why.find(", see ");
  if (!failed.logAddress.empty() && see != std::string::npos) why.erase(see);
  Failed(frame, {}, why);
}

void Report::NeverEnded(const Frame& frame) { StopIfRendering(row(frame)); }

void Report::StopIfRendering(FrameRow& frame) {
  if (frame.state != FrameState::Rendering) return;
  frame.state = FrameState::Waiting;
  frame.why = "stopped";
  Changed();
}

void Report::MakeThumbnails(std::chrono::steady_clock::duration budget) {
  const auto until = std::chrono::steady_clock::now() + budget;
  // The time is checked between thumbnails, so the last one can overrun the budget; the rest stay
  // queued for the next call.
  while (!thumbnails_.empty() && std::chrono::steady_clock::now() < until) {
    const std::size_t index = thumbnails_.front();
    thumbnails_.pop_front();
    FrameRow& rendered = page_.frames[index];
    const Thumbnail thumbnail =
        MakeThumbnail(plan_.frames[index].imagePath, request_.format, request_.width, request_.height);
    if (thumbnail.png.empty()) continue;  // no whole image: the run's end says why
    rendered.thumbnailBase64 = Base64(thumbnail.png);
    rendered.thumbnailWidth = thumbnail.width;
    rendered.thumbnailHeight = thumbnail.height;
    Changed();
  }
}

void Report::Tick() {
  MakeThumbnails(std::chrono::milliseconds(100));
  // gap_ is at least one second; a write that took 0.3 s gives a gap of 3 s.
  if (changed_ && std::chrono::steady_clock::now() - written_ >= gap_) Write({});
}

void Report::Finish(int status, bool interrupted) {
  // Half the longest duration, because adding the whole of it to the current time would overflow.
  if (!interrupted) MakeThumbnails(std::chrono::steady_clock::duration::max() / 2);
  std::size_t rendered = 0;
  for (FrameRow& frame : page_.frames) {
    StopIfRendering(frame);
    if (frame.state == FrameState::Rendered) ++rendered;
  }
  const std::size_t total = page_.frames.size();
  std::string ending;
  // The order matters: the movie is mentioned only once no frame is missing, and a non-zero status
  // is then put down to the join.
  if (interrupted) {
    ending = "The run was interrupted: " + std::to_string(rendered) + " of " + FramesText(total) + " rendered.";
  } else if (rendered < total) {
    ending = "The run ended: " + std::to_string(total - rendered) + " of " + FramesText(total) + " not rendered.";
  } else if (status != 0) {
    ending = "The run ended: every frame rendered, but the movie " + request_.movie + " was not joined.";
  } else if (!request_.movie.empty()) {
    ending = "The run ended: every frame rendered and the movie " + request_.movie + " joined.";
  } else {
    ending = "The run ended: every frame rendered.";
  }
  Write(ending);
}

void Report::Write(const std::string& ending) {
  if (givenUp_) return;
  const auto now = std::chrono::steady_clock::now();
  page_.seconds = std::chrono::duration<double>(now - start_).count();
  std::size_t toRender = 0;
  std::size_t finished = 0;
  // Kept frames are left out of the rate: of 10 frames with 4 kept, 2 finished in 60 s leave 4 to
  // go, about 120 s.
  for (const FrameRow& frame : page_.frames) {
    if (frame.kept) continue;
    ++toRender;
    if (frame.state == FrameState::Rendered || frame.state == FrameState::Failed) ++finished;
  }
  page_.framesPerSecond.reset();
  page_.secondsLeft.reset();
  if (finished > 0 && page_.seconds > 0) {
    page_.framesPerSecond = static_cast<double>(finished) / page_.seconds;
    page_.secondsLeft = static_cast<double>(toRender - finished) / *page_.framesPerSecond;
  }
  page_.ending = ending;
  // Set before the attempt, so Tick does not repeat a failed write until something changes again
  // and the gap has passed.
  written_ = now;
  changed_ = false;
  if (HolderOf(file_) == Holder::Other) {
    givenUp_ = true;
    problem_ = "the report page " + file_ + " is written no more: a file that is not reelrender's took its name";
    return;
  }
  const std::string html = ReportHtml(page_);
  // Cleared so that the message below does not name an error left by an earlier call.
  errno = 0;
  suite::FileReplacement replacement(file_);
  const bool written = replacement.Open() &&
                       std::fwrite(html.data(), 1, html.size(), replacement.Stream()) == html.size() &&
                       replacement.Commit();
  if (written) {
    problem_.clear();
  } else {
    problem_ = "cannot write the report page " + file_ + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
  }
  // A page so large that writing it takes long is written less often: the
  // run spends at most a tenth of its time on it.
  gap_ = std::max<std::chrono::steady_clock::duration>(std::chrono::seconds(1),
                                                       10 * (std::chrono::steady_clock::now() - now));
}

}  // namespace reelrender
