#include <keyvane/frame_origin.h>

#include <charconv>
#include <optional>
#include <utility>

#include <keyvane/declarations.h>
#include <keyvane/values.h>

#include "text.h"

namespace keyvane {
namespace {

// The line (from 1) of each offset of a text, asked in ascending order.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  std::uint64_t LineOf(std::size_t offset) {
    for (; at_ < offset && at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (c == '\n' || (c == '\r' && (at_ + 1 == text_.size() || text_[at_ + 1] != '\n'))) ++line_;
    }
    return line_;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::uint64_t line_ = 1;
};

// A declaration the writer rewrote for a variable, and the lines it spans.
struct KeyedSpan {
  std::size_t variable = 0;
  std::uint64_t firstLine = 0, lastLine = 0;
  std::string_view value;
};

// The declarations of `text` that the variables take, as the series writer
// takes them: each variable, in list order, the next declaration of its
// name. Also gives the text's last line through *lines.
std::vector<KeyedSpan> KeyedSpans(const std::vector<std::string>& names, std::string_view text, std::uint64_t* lines) {
  std::vector<KeyedSpan> spans;
  LineCounter counter(text);
  std::size_t next = 0;
  VisitDeclarations(text, [&](const DeclarationSpan& declaration) {
    if (next == names.size() || declaration.name != names[next]) return;
    const std::uint64_t first = counter.LineOf(declaration.begin);
    const std::uint64_t last =
        counter.LineOf(declaration.end > declaration.begin ? declaration.end - 1 : declaration.begin);
    spans.push_back({next, first, last, declaration.value});
    ++next;
  });
  *lines = counter.LineOf(text.size());
  return spans;
}

std::string_view Core(std::string_view value) {
  return text::TrimTrailingBlanks(text::SkipLeadingBlanks(SplitValue(value).core));
}

std::optional<std::uint64_t> FrameNumber(std::string_view frameText) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), number);
  if (error != std::errc() || end != frameText.data() + frameText.size()) return std::nullopt;
  return number;
}

}  // namespace

// The keyframe, or the two, of the variable `name` whose value `value` is at
// `frame`.
std::string FrameOrigins::KeyText(const std::string& name, const Keys& var, std::uint64_t frame,
                                  std::string_view value) {
  std::optional<std::size_t> before, after;  // positions in keyFrames
  std::optional<std::uint64_t> beforeFrame, afterFrame;
  for (std::size_t i = 0; i < var.keyFrames.size() && i < var.keyValues.size(); ++i) {
    const std::optional<std::uint64_t> number = FrameNumber(var.keyFrames[i]);
    if (!number) continue;
    if (*number <= frame && (!beforeFrame || *number > *beforeFrame)) {
      before = i;
      beforeFrame = number;
    }
    if (*number > frame && (!afterFrame || *number < *afterFrame)) {
      after = i;
      afterFrame = number;
    }
  }
  const auto one = [&](std::uint64_t key) { return "the key of " + name + " at frame " + std::to_string(key); };
  if (!before) return afterFrame ? one(*afterFrame) : "the declaration of " + name;
  if (*beforeFrame == frame || !after || Core(var.keyValues[*before]) == Core(value)) return one(*beforeFrame);
  if (Core(var.keyValues[*after]) == Core(value)) return one(*afterFrame);
  return "the keys of " + name + " at frames " + std::to_string(*beforeFrame) + " and " + std::to_string(*afterFrame);
}

FrameOrigins::FrameOrigins(const AnimDocument& written, std::string_view sceneText) {
  for (const AnimVariable& var : written.variables) {
    names_.push_back(var.name);
    // A variable of its base keyframe alone needs no copy: it is frame 1's.
    if (var.keyFrames.size() > 1) keys_.emplace(names_.size() - 1, Keys{var.keyFrames, var.keyValues});
  }
  std::uint64_t lines = 0;
  for (const KeyedSpan& span : KeyedSpans(names_, sceneText, &lines)) sceneLastLines_.push_back(span.lastLine);
}

std::string FrameOrigins::Of(std::string_view frameText, std::uint64_t frame, std::uint64_t line) const {
  std::uint64_t frameLines = 0;
  const std::vector<KeyedSpan> inFrame = KeyedSpans(names_, frameText, &frameLines);
  if (line == 0 || line > frameLines) return "";
  // The scene's line: the frame's, moved by what the rewritten declarations
  // before it took or gave of lines.
  std::int64_t shift = 0;
  for (std::size_t k = 0; k < inFrame.size(); ++k) {
    const KeyedSpan& span = inFrame[k];
    if (span.firstLine > line) break;
    if (line <= span.lastLine) {
      const auto keys = keys_.find(span.variable);
      if (keys == keys_.end()) return "the key of " + names_[span.variable] + " at frame 1";
      return KeyText(names_[span.variable], keys->second, frame, span.value);
    }
    if (k < sceneLastLines_.size()) {
      shift = static_cast<std::int64_t>(sceneLastLines_[k]) - static_cast<std::int64_t>(span.lastLine);
    }
  }
  return "line " + std::to_string(static_cast<std::int64_t>(line) + shift) + " of the scene";
}

}  // namespace keyvane
