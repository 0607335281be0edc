#pragma once

// The report page of a run (--report FILE.html) as HTML, from a table of the
// frames' states: nothing is read or written here (report.h keeps the page
// on disk and the table up to date).
//
// The page names every frame and its state (waiting; rendering, and on
// which machine; rendered, with its thumbnail; failed, with a link to its
// kept log), the frames a second so far and the time left at that rate.
// While the run goes on it asks the browser to load it again every
// kRefreshSeconds; the last page, written when the run ends, says how it
// ended and asks for nothing. Every text of the user's (frame, machine and
// log names) is HTML-escaped; a log's address is percent-encoded.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reelrender {

// The first bytes of every report page: how a later run knows the file for
// one of reelrender's pages, which it may replace.
inline constexpr char kReportHeading[] =
    "<!DOCTYPE html>\n<!-- reelrender's report page of a run: a later reelrender --report replaces it -->\n";

inline constexpr int kRefreshSeconds = 2;

// How a machine is named on the page: "this machine" for GNU parallel's
// login ":", the login of the hosts file line otherwise.
std::string MachineShown(const std::string& login);

enum class FrameState { Waiting, Rendering, Rendered, Failed };

struct FrameRow {
  std::string name;  // as the summary names the frame (Frame::shownFrame)
  FrameState state = FrameState::Waiting;
  // Where it renders or rendered (MachineShown); empty: not known.
  std::string machine;
  bool kept = false;        // rendered by an earlier run
  bool triedAgain = false;  // a try failed, and it is tried once more
  // Failed: why, as the summary says it ("failed twice"); Waiting: why it
  // is not rendered ("stopped"); may be empty.
  std::string why;
  // Failed: the kept log as the user would name it, and its address
  // relative to the page's folder (a path, encoded on the page); no link
  // when logAddress is empty.
  std::string logShown;
  std::string logAddress;
  // Rendered: the thumbnail, a PNG file's bytes in base64 (Base64), encoded
  // once rather than at every rewrite; empty: none (yet).
  std::string thumbnailBase64;
  std::uint32_t thumbnailWidth = 0;
  std::uint32_t thumbnailHeight = 0;
};

struct ReportPage {
  std::vector<FrameRow> frames;  // in the plan's order
  double seconds = 0;            // since the run started
  // The frames a second this run has finished (rendered or failed); none
  // before the first.
  std::optional<double> framesPerSecond;
  std::optional<double> secondsLeft;
  // Empty while the run goes on (the page refreshes itself); else how the
  // run ended, one sentence, and a frame still waiting shows as not
  // rendered.
  std::string ending;
};

// The whole page, starting with kReportHeading.
std::string ReportHtml(const ReportPage& page);

// `bytes` in base64 (RFC 4648, with padding), as a data: address holds them.
std::string Base64(const std::string& bytes);

// `text` with &, <, >, " and ' written as character references.
std::string HtmlEscaped(const std::string& text);

}  // namespace reelrender
