/*
 * Turns the rows and totals of a report into one HTML text, with the style sheet and the
 * thumbnails inside it, so that only the logs are separate files. ReportHtml counts the rows by
 * state for the summary, then adds a box for each row, whose colour and words follow from its
 * state. Names, machines and reasons are escaped and log addresses percent-encoded before they
 * enter the markup. Nothing is kept between calls: the same page gives the same text.
 */
#include "reelrender/report_page.h"

#include <cstdio>

namespace reelrender {

namespace {

// A path as a URL's path: every byte but letters, digits, "-._~" and '/'
// percent-encoded, so it also needs no escaping in an attribute.
std::string PercentEncoded(const std::string& path) {
  std::string text;
  // Unsigned, so a byte above 127 stays two hex digits: "é" in UTF-8 becomes %C3%A9. A negative
  // char would print as eight digits and be cut to fit code.
  for (const unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      text += static_cast<char>(c);
    } else {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      text += code;
    }
  }
  return text;
}

std::string Number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The names must match the selectors in kStyle; "waiting" has no rule of its own there and keeps
// the plain border of .frame.
const char* StateClass(FrameState state) {
  switch (state) {
    case FrameState::Waiting:
      return "waiting";
    case FrameState::Rendering:
      return "rendering";
    case FrameState::Rendered:
      return "rendered";
    case FrameState::Failed:
      break;
  }
  return "failed";
}

// The frame's state in words, escaped, with the link to its log.
std::string StateText(const FrameRow& row, bool ended) {
  // Starts with a space so it can follow any wording, and is empty while no machine is known.
  const std::string on = row.machine.empty() ? "" : " on " + HtmlEscaped(row.machine);
  const std::string again = row.triedAgain ? ", tried again" : "";
  switch (row.state) {
    case FrameState::Waiting:
      // After the end nothing waits any more: a frame stopped here reads "not rendered (stopped on
      // this machine)".
      if (ended) return "not rendered" + (row.why.empty() ? std::string() : " (" + HtmlEscaped(row.why) + on + ")");
      return row.triedAgain ? "a try failed, waiting to be tried again" : "waiting";
    case FrameState::Rendering:
      return "rendering" + on + again;
    case FrameState::Rendered:
      return row.kept ? "rendered by an earlier run" : "rendered" + on;
    case FrameState::Failed:
      break;
  }
  std::string text = "failed" + on;
  if (!row.why.empty()) text += ": " + HtmlEscaped(row.why);
  // Without an address there is no file to link to, so logShown is added as plain text.
  if (!row.logAddress.empty()) {
    text += "; its log: <a href=\"" + PercentEncoded(row.logAddress) + "\">" + HtmlEscaped(row.logShown) + "</a>";
  } else if (!row.logShown.empty()) {
    text += " " + HtmlEscaped(row.logShown);
  }
  return text;
}

// The thumbnail box has a fixed size, so a frame without an image takes the same room and the grid
// does not shift when one arrives.
constexpr char kStyle[] =
    "<style>\n"
    "body { font-family: sans-serif; margin: 16px; background: #fafafa; color: #222; }\n"
    "h1 { font-size: 20px; margin: 0 0 8px; }\n"
    "p { margin: 4px 0; }\n"
    ".ending { font-weight: bold; }\n"
    ".frames { display: flex; flex-wrap: wrap; gap: 8px; margin-top: 12px; }\n"
    ".frame { width: 112px; margin: 0; padding: 4px; border: 2px solid #c8c8c8; background: #fff; font-size: 11px; }\n"
    ".frame.rendering { border-color: #d4a017; }\n"
    ".frame.rendered { border-color: #4a8f4a; }\n"
    ".frame.failed { border-color: #8b2a2a; background: #f6e8e8; }\n"
    ".thumb { width: 96px; height: 96px; margin: 0 auto 4px; display: flex; align-items: center; "
    "justify-content: center; background: #e4e4e4; }\n"
    ".thumb img { display: block; }\n"
    ".name { font-weight: bold; overflow-wrap: anywhere; }\n"
    "</style>\n";

}  // namespace

// Each three bytes become four digits, and a shorter last group is filled up with '='. The single
// byte "M" (77) gives 19 and 16, so "TQ==". The reserved size rounds up: 4 bytes need 8
// characters.
std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // The cast to unsigned char comes first, as a negative char would set bits above the group's
    // 24.
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (left > 1) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    text += kDigits[group >> 18 & 63];
    text += kDigits[group >> 12 & 63];
    text += left > 1 ? kDigits[group >> 6 & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

// GNU parallel writes ":" for the local machine. An empty login stays empty, which StateText takes
// as unknown.
std::string MachineShown(const std::string& login) { return login == ":" ? "this machine" : login; }

// Quotes are escaped too, so the result fits an attribute as well as text. One pass over the input
// means the '&' of an added entity is not escaped again.
std::string HtmlEscaped(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string ReportHtml(const ReportPage& page) {
  const bool ended = !page.ending.empty();
  // Indexed by the value of FrameState, so the states must number from 0 to 3; a fifth would need
  // a larger array.
  std::size_t counts[4] = {};
  for (const FrameRow& row : page.frames) ++counts[static_cast<int>(row.state)];
  const std::size_t rendered = counts[static_cast<int>(FrameState::Rendered)];
  const std::string done = std::to_string(rendered) + " of " + std::to_string(page.frames.size()) + " frames rendered";

  // The heading must be the very first bytes, since report.cpp compares them to tell its own pages
  // from other files.
  std::string html = kReportHeading;
  html += "<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Only a running page reloads itself; the last one, with an ending, stays still.
  if (!ended) html += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(kRefreshSeconds) + "\">\n";
  html += "<title>reelrender: " + done + "</title>\n";
  html += kStyle;
  html += "</head>\n<body>\n<h1>reelrender</h1>\n";
  std::string summary = done;
  // States without frames are left out, and waiting is renamed at the end: "8 of 10 frames
  // rendered, 1 failed, 1 not rendered".
  const std::pair<FrameState, const char*> others[] = {
      {FrameState::Rendering, " rendering"}, {FrameState::Failed, " failed"}, {FrameState::Waiting, " waiting"}};
  for (const auto& [state, words] : others) {
    const std::size_t count = counts[static_cast<int>(state)];
    if (count == 0) continue;
    summary += ", " + std::to_string(count) + (state == FrameState::Waiting && ended ? " not rendered" : words);
  }
  html += "<p class=\"summary\">" + summary + "</p>\n";
  std::string rate = page.framesPerSecond ? Number("%.2f frames a second", *page.framesPerSecond)
                                          : std::string("no frame finished yet");
  if (!ended && page.secondsLeft) rate += Number(", about %.0f s left", *page.secondsLeft);
  rate += Number(" (%.0f s so far)", page.seconds);
  html += "<p class=\"rate\">" + rate + "</p>\n";
  if (ended) html += "<p class=\"ending\">" + HtmlEscaped(page.ending) + "</p>\n";
  html += "<div class=\"frames\">\n";
  for (const FrameRow& row : page.frames) {
    html += "<figure class=\"frame ";
    html += StateClass(row.state);
    html += "\"><div class=\"thumb\">";
    // A row can hold a thumbnail and fail afterwards, so the state is checked as well. Base64
    // digits need no escaping inside the attribute.
    if (row.state == FrameState::Rendered && !row.thumbnailBase64.empty()) {
      html += "<img src=\"data:image/png;base64," + row.thumbnailBase64 + "\" width=\"" +
              std::to_string(row.thumbnailWidth) + "\" height=\"" + std::to_string(row.thumbnailHeight) +
              "\" alt=\"\">";
    }
    html += "</div><figcaption><span class=\"name\">" + HtmlEscaped(row.name) + "</span><br>" + StateText(row, ended) +
            "</figcaption></figure>\n";
  }
  html += "</div>\n</body>\n</html>\n";
  return html;
}

}  // namespace reelrender
