// The project file (.kvd): a 324-byte header, then tagged records.
//
//   header   maker[10] author[20] date[10] comment[256]   zero-filled texts
//            count u32 @296                                 variable records that follow
//            float 0.09 @300, reserved[20] @304             written, never read
//   record   tag u8, length u32, length bytes of text (no terminator)
//   stream   per variable: 0x01 name, then per keyframe 0x02 frame, 0x03 value;
//            0x40 scene name; 0x41 scene text;
//            per variable whose motion is not linear, in list order: 0x04
//            "N MOTION" (N the variable's place, 1 for the first; MOTION
//            "ease", "smooth" or "hold"); 0x05 "RATE SECONDS" when a
//            rate or a length is set (the animation base, decimal texts as
//            TimingText writes them: "29.97 2.5"); end of file
//
// The motion records come last because a reader that knows only the records
// before them stops after the scene text: to it a project with motions is
// one with every variable linear, and a project of linear variables is
// byte for byte what it writes itself. The timing record comes after them,
// so a project that sets no animation base is byte for byte what it was
// before the record existed.
//
// All integers are little-endian.
#include <keyvane/project_file.h>

#include <keyvane/motion.h>
#include <keyvane/timing.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "suite/file_replace.h"
#include "suite/files.h"
#include "suite/paths.h"

namespace keyvane {

namespace {

// A project is saved through a hidden ".kvtemp.XXXXXX" in its folder.
std::string ProjectTempTemplate(const std::string& target) { return suite::FolderOf(target) + ".kvtemp.XXXXXX"; }

// ---- Layout --------------------------------------------------------------------

constexpr std::size_t kMakerSize = 10;
constexpr std::size_t kAuthorSize = 20;
constexpr std::size_t kDateSize = 10;
constexpr std::size_t kCommentSize = 256;
constexpr std::size_t kCountOffset = kMakerSize + kAuthorSize + kDateSize + kCommentSize;
constexpr std::size_t kFloatOffset = kCountOffset + 4;
constexpr std::size_t kReservedOffset = kFloatOffset + 4;
constexpr std::size_t kReservedSize = 20;
constexpr std::size_t kHeaderSize = kReservedOffset + kReservedSize;
static_assert(kCountOffset == 296 && kFloatOffset == 300 && kReservedOffset == 304);
static_assert(kHeaderSize == 324, "the project header is 324 bytes");

constexpr std::uint32_t kHeaderFloatBits = 0x3DB851EC;
static_assert(std::bit_cast<std::uint32_t>(0.09f) == kHeaderFloatBits, "the header float is 0.09");

enum Tag : std::uint8_t {
  kTagName = 0x01,
  kTagFrame = 0x02,
  kTagValue = 0x03,
  kTagMotion = 0x04,
  kTagTiming = 0x05,
  kTagSceneName = 0x40,
  kTagSceneText = 0x41,
};

// ---- Writing ---------------------------------------------------------------------

void PutU8(std::string& out, std::uint8_t value) { out.push_back(static_cast<char>(value)); }

void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) PutU8(out, static_cast<std::uint8_t>(value >> shift));
}

// `text` in a field of `size` bytes, zero-terminated and zero-filled.
void PutTextField(std::string& out, std::string_view text, std::size_t size) {
  out.append(text.substr(0, size - 1));
  out.append(size - std::min(text.size(), size - 1), '\0');
}

// False when the text is too long for a 32-bit length.
bool PutRecord(std::string& out, Tag tag, std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  PutU8(out, tag);                                       // tag
  PutU32(out, static_cast<std::uint32_t>(text.size()));  // length
  out.append(text);                                      // text, no terminator
  return true;
}

void PutHeader(std::string& out, std::uint32_t variableCount) {
  PutTextField(out, "Harnwicke", kMakerSize);                       // maker name
  PutTextField(out, "Orrin K. Valdema", kAuthorSize);               // author name
  PutTextField(out, "12 Dec 97", kDateSize);                        // date
  PutTextField(out, "This is the first file ever.", kCommentSize);  // comment
  PutU32(out, variableCount);                                       // variable count
  PutU32(out, kHeaderFloatBits);                                    // float 0.09
  PutTextField(out, "reserved", kReservedSize);                     // reserved
}

// The whole file; none when a text or the variable count does not fit its
// 32-bit length.
std::optional<std::string> BuildProjectBytes(const AnimDocument& doc) {
  if (doc.variables.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  std::string out;
  out.reserve(kHeaderSize + doc.sceneText.size());
  PutHeader(out, static_cast<std::uint32_t>(doc.variables.size()));
  bool fits = true;
  AnimVariable scratch;  // a compact variable's record, read without making it (variable_list.h)
  for (std::size_t i = 0; i < doc.variables.size(); ++i) {
    const AnimVariable& var = doc.variables.View(i, scratch);
    fits = fits && PutRecord(out, kTagName, var.name);
    for (std::size_t key = 0; key < var.keyFrames.size() && key < var.keyValues.size(); ++key) {
      fits = fits && PutRecord(out, kTagFrame, var.keyFrames[key]);
      fits = fits && PutRecord(out, kTagValue, var.keyValues[key]);
    }
  }
  // The title as a C text: up to its first zero.
  fits = fits && PutRecord(out, kTagSceneName, doc.openedTitle.c_str());
  fits = fits && PutRecord(out, kTagSceneText, doc.sceneText);
  for (std::size_t i = 0; i < doc.variables.size(); ++i) {
    const AnimVariable* held = doc.variables.Held(i);
    const Motion motion = held != nullptr ? held->motion : Motion::Linear;
    if (motion == Motion::Linear) continue;
    fits = fits && PutRecord(out, kTagMotion, std::to_string(i + 1) + " " + std::string(MotionName(motion)));
  }
  if (doc.framesPerSecond != 0 || doc.seconds != 0) {
    fits = fits && PutRecord(out, kTagTiming, TimingText(doc.framesPerSecond) + " " + TimingText(doc.seconds));
  }
  if (!fits) return std::nullopt;
  return out;
}

// ---- Reading ---------------------------------------------------------------------

void ReportReadError(AnimWindow& window, const std::string& text) {
  window.ShowMessage(text, "File Read Error", MessageIcon::Warning);
}

// The damaged records of one load: each message is shown the first time it
// comes up, later ones only counted, so that a file of junk is one box per
// kind of damage and one count instead of a box per byte.
class DamageReport {
 public:
  explicit DamageReport(AnimWindow& window) : window_(window) {}

  void Report(const char* message) {
    if (std::find(shown_.begin(), shown_.end(), message) != shown_.end()) {
      ++more_;
      return;
    }
    shown_.push_back(message);
    ReportReadError(window_, message);
  }

  // The count of the damaged records not shown, when there are any.
  void ReportMore() {
    if (more_ == 0) return;
    window_.ShowMessage(std::to_string(more_) + " more damaged records were dropped.", "File Read Error",
                        MessageIcon::Warning);
    more_ = 0;
  }

 private:
  AnimWindow& window_;
  std::vector<std::string_view> shown_;
  std::uint64_t more_ = 0;
};

constexpr const char* kEndOfFile = "Error Unexpected End Of File.";
constexpr const char* kLengthBeyondEnd = "Error Record Length Beyond End Of File.";

// Reads tags, lengths and texts, never past the end of the file. The first
// failure sticks: every later read answers none, and failure() names it.
class RecordReader {
 public:
  explicit RecordReader(suite::InputFile& in) : in_(in) {}

  const char* failure() const { return failure_; }

  std::optional<std::uint8_t> Tag() {
    unsigned char byte = 0;
    if (!Read(&byte, 1)) return std::nullopt;
    return byte;
  }

  // A record's length and text. The length is checked against the bytes
  // left before any room is taken for it.
  std::optional<std::string> Text() {
    const std::optional<std::uint32_t> length = U32();
    if (!length) return std::nullopt;
    if (*length > in_.Remaining()) return Fail(kLengthBeyondEnd);
    std::string text(*length, '\0');
    if (!Read(text.data(), text.size())) return std::nullopt;
    return text;
  }

  bool AtEnd() const { return failure_ || in_.Remaining() == 0; }

  // The bytes not read yet.
  std::uint64_t Remaining() const { return in_.Remaining(); }

  // The header's variable count; the rest of the header is not looked at.
  std::optional<std::uint32_t> HeaderCount() {
    std::string header(kHeaderSize, '\0');
    if (!Read(header.data(), header.size())) return std::nullopt;
    return GetU32(header.data() + kCountOffset);
  }

 private:
  static std::uint32_t GetU32(const char* bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return value;
  }

  std::optional<std::uint32_t> U32() {
    char bytes[4] = {};
    if (!Read(bytes, sizeof bytes)) return std::nullopt;
    return GetU32(bytes);
  }

  bool Read(void* into, std::size_t size) {
    if (failure_) return false;
    if (in_.ReadExact(static_cast<char*>(into), size)) return true;
    failure_ = kEndOfFile;
    return false;
  }

  std::nullopt_t Fail(const char* message) {
    failure_ = message;
    return std::nullopt;
  }

  suite::InputFile& in_;
  const char* failure_ = nullptr;
};

// One variable: its name record if the tag is one, then frame/value pairs up
// to the next name or scene-name tag. A frame or a value without its partner
// is reported and dropped. Answers the tag that ended the variable, or none
// when the file failed.
std::optional<std::uint8_t> ReadVariable(RecordReader& reader, std::uint8_t tag, AnimVariable& var,
                                         DamageReport& damage) {
  if (tag == kTagName) {
    std::optional<std::string> name = reader.Text();
    if (!name) return std::nullopt;
    var.name = std::move(*name);
  }
  std::optional<std::uint8_t> next = reader.Tag();
  while (next && *next != kTagName && *next != kTagSceneName) {
    std::optional<std::string> frame;
    if (*next == kTagFrame) {
      if (!(frame = reader.Text())) return std::nullopt;
    } else {
      damage.Report("Error Reading Key.");
    }
    if (!(next = reader.Tag())) return std::nullopt;
    std::optional<std::string> value;
    if (*next == kTagValue) {
      if (!(value = reader.Text())) return std::nullopt;
    } else {
      damage.Report("Error Reading Key value.");
    }
    if (frame && value) {
      var.keyFrames.push_back(std::move(*frame));
      var.keyValues.push_back(std::move(*value));
    }
    next = reader.Tag();
  }
  return next;
}

enum class LoadResult { Loaded, Failed, NoRoom };

// A motion record's text "N MOTION" applied to the N-th variable; false when
// the text is not of that form or names no variable.
bool ApplyMotionRecord(std::string_view text, VariableList& variables) {
  const std::size_t blank = text.find(' ');
  const std::string_view number = text.substr(0, blank);
  if (blank == std::string_view::npos || number.empty() || number.size() > 10 || number.front() == '0' ||
      number.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  const std::uint64_t place = std::stoull(std::string(number));
  const std::optional<Motion> motion = MotionFromName(text.substr(blank + 1));
  if (!motion || place > variables.size()) return false;
  variables[place - 1].motion = *motion;
  return true;
}

// A timing record's text "RATE SECONDS" into the document's animation base;
// false, changing nothing, when it is not of that form.
bool ApplyTimingRecord(std::string_view text, AnimDocument& loaded) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || text.find_first_of(" \t", blank + 1) != std::string_view::npos ||
      text.find('\t') != std::string_view::npos) {
    return false;
  }
  const std::optional<double> rate = ParseTimingNumber(text.substr(0, blank));
  const std::optional<double> seconds = ParseTimingNumber(text.substr(blank + 1));
  if (!rate || !seconds) return false;
  loaded.framesPerSecond = *rate;
  loaded.seconds = *seconds;
  return true;
}

// The motion and timing records after the scene text, up to the end of the
// file. A record that cannot be read or applied is reported; the variables
// keep the motions read so far, the others stay linear.
void ReadMotions(RecordReader& reader, AnimDocument& loaded, bool& hasTiming, DamageReport& damage) {
  while (!reader.AtEnd()) {
    const std::optional<std::uint8_t> tag = reader.Tag();
    const bool known = tag && (*tag == kTagMotion || *tag == kTagTiming);
    const std::optional<std::string> text = known ? reader.Text() : std::nullopt;
    if (text && *tag == kTagTiming) {
      if (ApplyTimingRecord(*text, loaded)) {
        hasTiming = true;
      } else {
        damage.Report("Error Reading Timing.");
      }
      continue;
    }
    if (!text || !ApplyMotionRecord(*text, loaded.variables)) {
      damage.Report("Error Reading Motion.");
      if (!text) return;  // past an unknown record, nothing more can be told apart
    }
  }
}

// The whole stream into `loaded`. The scene text is kept only when its
// record is there (`hasSceneText`).
LoadResult ReadStream(RecordReader& reader, AnimDocument& loaded, bool& hasSceneText, bool& hasTiming,
                      DamageReport& damage) {
  const std::optional<std::uint32_t> count = reader.HeaderCount();
  if (!count) return LoadResult::Failed;
  std::optional<std::uint8_t> tag = reader.Tag();
  // Room for the variables the header announces, but no more than the bytes
  // left could hold (each takes at least its next tag byte) and no more than
  // a bounded first step: the count of a damaged file takes no room of its
  // own, and a long list grows as usual from there.
  constexpr std::uint64_t kMaxReserved = 1 << 16;
  loaded.variables.reserve(
      static_cast<std::size_t>(std::min({std::uint64_t{*count}, reader.Remaining() + 1, kMaxReserved})));
  for (std::uint32_t i = 0; tag && i < *count; ++i) {
    AnimVariable var;
    tag = ReadVariable(reader, *tag, var, damage);
    // Restored variables start from their base value: the first keyframe's.
    if (!var.keyValues.empty()) var.value = var.keyValues.front();
    loaded.variables.push_back(std::move(var));
  }
  if (!tag) return LoadResult::Failed;
  if (*tag != kTagSceneName) {
    damage.Report("Error Original Scene Name.");
  } else if (!reader.Text()) {  // the scene name itself is not used
    return LoadResult::Failed;
  }
  tag = reader.Tag();
  if (!tag) return LoadResult::Failed;
  if (*tag != kTagSceneText) {
    damage.Report("Error Original Scene Data.");
    return LoadResult::Loaded;
  }
  try {
    std::optional<std::string> scene = reader.Text();
    if (!scene) return LoadResult::Failed;
    loaded.sceneText = std::move(*scene);
  } catch (const std::bad_alloc&) {
    return LoadResult::NoRoom;
  }
  hasSceneText = true;
  ReadMotions(reader, loaded, hasTiming, damage);
  return LoadResult::Loaded;
}

}  // namespace

bool WriteProjectFile(const AnimDocument& doc, const std::string& path, AnimWindow& window) {
  std::optional<std::string> bytes;
  try {
    bytes = BuildProjectBytes(doc);
  } catch (const std::bad_alloc&) {
  }
  suite::FileReplacement project(path, ProjectTempTemplate);
  if (bytes && !project.Open()) {
    window.ShowMessage("Error Creating File", "I/O Error", MessageIcon::Warning);
    return false;
  }
  const bool written = bytes && std::fwrite(bytes->data(), 1, bytes->size(), project.Stream()) == bytes->size();
  if (!written || !project.Commit()) {
    window.ShowMessage("Error Writing File", "I/O Error", MessageIcon::Warning);
    return false;
  }
  return true;
}

bool ReadProjectFile(AnimDocument& doc, const std::string& path, AnimWindow& window) {
  suite::InputFile in(path);
  if (!in.IsOpen()) {
    window.ShowMessage("Error Opening File", "File Error", MessageIcon::Warning);
    return false;
  }
  AnimDocument loaded;
  bool hasSceneText = false;
  bool hasTiming = false;
  RecordReader reader(in);
  DamageReport damage(window);
  const LoadResult result = ReadStream(reader, loaded, hasSceneText, hasTiming, damage);
  damage.ReportMore();
  switch (result) {
    case LoadResult::Failed:
      ReportReadError(window, reader.failure());
      return false;
    case LoadResult::NoRoom:
      ReportReadError(window, "Error Allocating Memory For Scene Data.");
      return false;
    case LoadResult::Loaded:
      break;
  }
  if (doc.variables.empty()) {
    doc.variables = std::move(loaded.variables);
  } else {
    doc.variables.reserve(doc.variables.size() + loaded.variables.size());
    for (AnimVariable& var : loaded.variables) doc.variables.push_back(std::move(var));
  }
  if (hasSceneText) doc.sceneText = std::move(loaded.sceneText);
  if (hasTiming) {
    // As the fields set it: a length of 0 keeps the frame count.
    doc.framesPerSecond = loaded.framesPerSecond;
    doc.seconds = loaded.seconds;
    const std::optional<std::uint32_t> total = TotalFrames(doc.framesPerSecond, doc.seconds);
    if (doc.seconds != 0 && total) doc.frameCount = *total;
  }
  window.ShowLoadedDocument();
  return true;
}

}  // namespace keyvane
