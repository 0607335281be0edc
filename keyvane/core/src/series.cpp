// The scene series writer: one complete scene per frame, numbered from 1,
// with each variable's declaration replaced by its value for the frame.
#include <keyvane/series.h>
#include <keyvane/timing.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <keyvane/interpolation.h>
#include <keyvane/declarations.h>

#include "suite/file_stamp.h"
#include "suite/files.h"
#include "suite/frame_file.h"
#include "suite/include_paths.h"
#include "suite/paths.h"
#include "suite/series_guard.h"
#include "text.h"

namespace keyvane {

namespace {

constexpr std::size_t kMinFrameDigits = 6;

std::string_view SeriesPrefix(std::string_view seriesPath) {
  const std::size_t dot = seriesPath.rfind('.');
  return dot == std::string_view::npos ? seriesPath : seriesPath.substr(0, dot);
}

std::string PaddedFrame(std::uint64_t frame) {
  std::string digits = text::FrameDigits(frame);
  if (digits.size() < kMinFrameDigits) digits.insert(0, kMinFrameDigits - digits.size(), '0');
  return digits;
}

void ReportWarning(AnimWindow& window, const std::string& text, const std::string& caption) {
  window.ShowMessage(text, caption, MessageIcon::Warning);
}

// The file a project's kept scene is left in: "temp.pov" in `folder` when
// it is keyvane's own, that is missing or holding this very scene text
// (what a series from the project left there); else the first of
// "temp-1.pov", "temp-2.pov" ... that is. Anything else at those names (a
// user's notes, a link, a folder) is not keyvane's and is never replaced.
// Empty when none of the first thousand names is free.
std::string KeptSceneFile(const std::string& folder, const std::string& sceneText) {
  constexpr int kNames = 1000;
  for (int n = 0; n < kNames; ++n) {
    const std::string path = folder + (n == 0 ? std::string("temp.pov") : "temp-" + std::to_string(n) + ".pov");
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return path;
      continue;
    }
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) != sceneText.size()) continue;
    std::optional<std::string> text;
    try {
      text = suite::ReadWholeFile(path);
    } catch (const std::bad_alloc&) {
    }
    if (text && *text == sceneText) return path;
  }
  return std::string();
}

// Reads the file at `path` (as suite::ReadWholeFile) and sets `changed` to
// its text when that differs from `kept`. The text kept at Open serves when
// the file holds exactly it, so that a scene with "\n" line ends that did
// not change since Open is held once while the frames are written; it is
// compared piece by piece as it is read, and only a file that differs is
// held whole. False when the file cannot be opened or read whole.
bool ReadIfChanged(const std::string& path, const std::string& kept, std::optional<std::string>& changed) {
  suite::InputFile in(path);
  if (!in.IsOpen()) return false;
  const std::size_t size = static_cast<std::size_t>(in.Remaining());
  std::size_t same = 0;  // the bytes read and equal to the kept text's
  if (size == kept.size()) {
    constexpr std::size_t kPiece = 64 * 1024;
    char piece[kPiece];
    while (same < size) {
      const std::size_t count = std::min(kPiece, size - same);
      if (!in.ReadExact(piece, count)) return false;
      if (std::memcmp(piece, kept.data() + same, count) != 0) {
        changed.emplace(kept, 0, same);
        changed->append(piece, count);
        same += count;
        break;
      }
      same += count;
    }
    if (!changed) return true;
  } else {
    changed.emplace();
  }
  changed->resize(size);
  return in.ReadExact(changed->data() + same, size - same);
}

// Makes the scene to copy from ready: for a project the kept scene text,
// which is also left beside the project file (KeptSceneFile); for a scene its
// file, read again. `changed` gets the file's text when it differs from the
// text kept at Open: when the file changed since, or when its lines end in
// "\r\n" or a lone "\r", which the kept text holds as "\n". Otherwise the
// kept text is the source. False, with the message shown, when the source
// cannot be had.
bool LoadSource(const AnimDocument& doc, AnimWindow& window, std::optional<std::string>& changed) {
  changed.reset();
  if (doc.openedFromProject) {
    const std::string folder = suite::FolderOf(doc.openedPath);
    const std::string tempPath = KeptSceneFile(folder, doc.sceneText);
    if (tempPath.empty() || !suite::WriteWholeFile(tempPath, doc.sceneText)) {
      window.ShowMessage("Error creating temp file", "Temp File", MessageIcon::None);
      return false;
    }
    if (tempPath != folder + "temp.pov") {
      window.ShowMessage(folder + "temp.pov is not keyvane's; the project's scene is left in " + tempPath + ".",
                         "Temp File", MessageIcon::Information);
    }
    return true;
  }
  // The text read at Open, when the file cannot have changed since
  // (suite::SettledStamp): its stamp is still the one it had then.
  if (doc.seriesTrustsSceneStamp && doc.sceneStamp && doc.sceneStamp->path == doc.openedPath &&
      doc.sceneStamp->stamp.size == doc.sceneText.size() &&
      suite::StampOfPath(doc.openedPath) == std::optional<suite::FileStamp>(doc.sceneStamp->stamp)) {
    return true;
  }
  bool read = false;
  try {
    read = ReadIfChanged(doc.openedPath, doc.sceneText, changed);
  } catch (const std::bad_alloc&) {
    read = false;  // no room for the scene counts as a source that cannot be read
  }
  if (!read) {
    changed.reset();
    ReportWarning(window, "Error opening " + doc.openedPath + ".", "Fatal Error:");
    return false;
  }
  return true;
}

// Which declaration of the source each variable rewrites, the same in every
// frame: for each variable in list order, the first declaration of its name
// after the one the previous variable took. A variable whose name does not
// come again takes none, and neither does any variable after it.
//
// The frames differ only where a variable's value moves, so the source is
// rewritten once into a template: every planned declaration of a variable
// with at most one keyframe, whose value stays as it is through the series
// (interpolation.h), holds its replacement already, and the planned
// declarations of the others are holes the frames fill. Work and memory a
// frame are then in proportion to the moving variables, and the rest of the
// scene is copied as text. When every variable moves the template is the
// source itself, and its holes skip the declarations' spans.
struct FrameTemplate {
  struct Hole {
    std::size_t at;        // where in `text` the replacement goes
    std::size_t skip;      // the bytes of `text` it takes the place of
    std::size_t variable;  // index into the document's variables
    bool wholeLine;
  };
  bool rewritten = false;
  std::string owned;        // the rewritten source, when rewritten
  std::string_view source;  // the source, when not
  std::vector<Hole> holes;  // ascending `at`

  std::string_view Text() const { return rewritten ? std::string_view(owned) : source; }
};

// A variable whose value the series never changes: no track is made for it.
// A compact variable (variable_list.h) has its base keyframe alone.
bool KeepsItsValue(const VariableList& variables, std::size_t index) {
  const AnimVariable* held = variables.Held(index);
  return held == nullptr || held->keyFrames.size() <= 1;
}

// The bytes of a declaration's replacement (AppendReplacement).
std::size_t ReplacementSize(const VariableList& variables, std::size_t index, bool wholeLine) {
  return std::string_view("#declare  = ").size() + variables.NameOf(index).size() + variables.ValueOf(index).size() +
         (wholeLine ? 2 : 0);
}

// A declaration's replacement (AppendReplacement) written at `out`; returns its end.
char* WriteReplacement(char* out, const VariableList& variables, std::size_t index, bool wholeLine) {
  const auto put = [&out](std::string_view text) { out = std::copy(text.begin(), text.end(), out); };
  put("#declare ");
  put(variables.NameOf(index));
  put(" = ");
  put(variables.ValueOf(index));
  if (wholeLine) put(" \n");
  return out;
}

// "#declare <name> = <value>", followed by " \n" in place of the line end
// for a whole-line declaration.
void AppendReplacement(std::string& out, const VariableList& variables, std::size_t index, bool wholeLine) {
  const std::size_t at = out.size();
  out.resize(at + ReplacementSize(variables, index, wholeLine));
  WriteReplacement(out.data() + at, variables, index, wholeLine);
}

// MakeTemplate of a source whose declarations' places the scan kept
// (`places`, variable i taking declaration i): the rewritten text's size is
// known before it is written, so it is written once into room of exactly
// that size, with no growing and no second pass over the source.
void RewriteAtPlaces(const VariableList& variables, const std::vector<VariableList::Place>& places,
                     std::string_view source, FrameTemplate& made) {
  std::size_t size = source.size();
  for (std::size_t i = 0; i < places.size(); ++i) {
    size -= places[i].size;
    if (KeepsItsValue(variables, i)) size += ReplacementSize(variables, i, places[i].wholeLine != 0);
  }
  made.owned.resize(size);
  char* const begin = made.owned.data();
  char* out = begin;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const VariableList::Place& place = places[i];
    out = std::copy(source.begin() + static_cast<std::ptrdiff_t>(copied),
                    source.begin() + static_cast<std::ptrdiff_t>(place.begin), out);
    if (KeepsItsValue(variables, i)) {
      out = WriteReplacement(out, variables, i, place.wholeLine != 0);
    } else {
      made.holes.push_back({static_cast<std::size_t>(out - begin), 0, i, place.wholeLine != 0});
    }
    copied = place.begin + place.size;
  }
  std::copy(source.begin() + static_cast<std::ptrdiff_t>(copied), source.end(), out);
}

// The template of `source`, which must outlive it unless it is rewritten.
FrameTemplate MakeTemplate(const AnimDocument& doc, std::string_view source) {
  FrameTemplate made;
  const VariableList& variables = doc.variables;
  bool rewrite = false;
  for (std::size_t i = 0; i < variables.size() && !rewrite; ++i) rewrite = KeepsItsValue(variables, i);
  made.rewritten = rewrite;
  const std::vector<VariableList::Place>* places = variables.Places(source);
  if (rewrite && places != nullptr) {
    RewriteAtPlaces(variables, *places, source, made);
    return made;
  }
  if (rewrite) made.owned.reserve(source.size());
  std::size_t copied = 0;
  std::size_t next = 0;  // the variable that takes the next declaration of its name
  const auto take = [&](const DeclarationSpan& declaration) {
    if (next == variables.size() || declaration.name != variables.NameOf(next)) return;
    const std::size_t span = declaration.end - declaration.begin;
    if (!rewrite) {
      made.holes.push_back({declaration.begin, span, next, declaration.wholeLine});
    } else {
      made.owned.append(source.substr(copied, declaration.begin - copied));
      if (KeepsItsValue(variables, next)) {
        AppendReplacement(made.owned, variables, next, declaration.wholeLine);
      } else {
        made.holes.push_back({made.owned.size(), 0, next, declaration.wholeLine});
      }
      copied = declaration.end;
    }
    ++next;
  };
  // The variables of a scan of this very text take its declarations one
  // each, in order: what a second reading would find.
  if (places != nullptr) {
    DeclarationSpan declaration;
    for (std::size_t i = 0; i < places->size(); ++i) {
      const VariableList::Place& place = (*places)[i];
      declaration.name = variables.NameOf(i);
      declaration.begin = place.begin;
      declaration.end = place.begin + place.size;
      declaration.wholeLine = place.wholeLine;
      take(declaration);
    }
  } else {
    VisitDeclarations(source, take);
  }
  if (rewrite) {
    made.owned.append(source.substr(copied));
  } else {
    made.source = source;
  }
  return made;
}

// The moving variables' tracks, each started (PrepareTracks for them alone).
struct MovingTrack {
  std::size_t variable;
  VariableTrack track;
};

std::vector<MovingTrack> PrepareMovingTracks(AnimDocument& doc) {
  std::vector<MovingTrack> tracks;
  for (std::size_t index = 0; index < doc.variables.size(); ++index) {
    if (KeepsItsValue(doc.variables, index)) continue;
    AnimVariable& var = *doc.variables.Held(index);
    tracks.push_back({index, VariableTrack(var)});
    tracks.back().track.Start(var);
  }
  return tracks;
}

// The frames of a template with at most this many holes are written as
// pieces (the template's spans and the holes' replacements, one writev),
// not copied into one buffer first: a frame then costs its replacements.
// More and smaller pieces cost the kernel more than the copy.
constexpr std::size_t kMaxPieceHoles = 511;  // 2 * holes + 1 pieces in one writev of at most 1024

// Frame `frame` as pieces: every moving variable stepped to the frame, then
// the template's spans between the holes and, into `replacements`, each
// hole's replacement. The pieces view the template and `replacements`.
void BuildFramePieces(AnimDocument& doc, const std::vector<MovingTrack>& tracks, const FrameTemplate& source,
                      std::uint64_t frame, std::string& replacements, std::vector<std::size_t>& ends,
                      std::vector<std::string_view>& pieces) {
  for (const MovingTrack& moving : tracks) moving.track.Step(doc.variables[moving.variable], frame);
  replacements.clear();
  ends.clear();
  for (const FrameTemplate::Hole& hole : source.holes) {
    AppendReplacement(replacements, doc.variables, hole.variable, hole.wholeLine);
    ends.push_back(replacements.size());
  }
  pieces.clear();
  std::size_t copied = 0;
  std::size_t replaced = 0;
  const std::string_view text = source.Text();
  for (std::size_t i = 0; i < source.holes.size(); ++i) {
    const FrameTemplate::Hole& hole = source.holes[i];
    pieces.push_back(text.substr(copied, hole.at - copied));
    pieces.push_back(std::string_view(replacements).substr(replaced, ends[i] - replaced));
    replaced = ends[i];
    copied = hole.at + hole.skip;
  }
  pieces.push_back(text.substr(copied));
}

// Frame `frame` into `out`: every moving variable stepped to the frame,
// then the template with each hole filled by its variable's replacement.
void BuildFrame(AnimDocument& doc, const std::vector<MovingTrack>& tracks, const FrameTemplate& source,
                std::uint64_t frame, std::string& out) {
  for (const MovingTrack& moving : tracks) moving.track.Step(doc.variables[moving.variable], frame);
  out.clear();
  std::size_t copied = 0;
  const std::string_view text = source.Text();
  for (const FrameTemplate::Hole& hole : source.holes) {
    out.append(text.substr(copied, hole.at - copied));
    AppendReplacement(out, doc.variables, hole.variable, hole.wholeLine);
    copied = hole.at + hole.skip;
  }
  out.append(text.substr(copied));
}

}  // namespace

std::string SeriesFrameName(std::string_view seriesPath, std::uint64_t frame) {
  std::string name(SeriesPrefix(seriesPath));
  return name.append(PaddedFrame(frame)).append(".pov");
}

bool WriteSceneSeries(AnimDocument& doc, const std::string& seriesPath, AnimWindow& window) {
  window.SetProgressRange(0, doc.frameCount == 0 ? 0 : doc.frameCount - 1);
  window.SetProgressPosition(0);
  window.SetProgressStep(1);
  const std::vector<MovingTrack> tracks = PrepareMovingTracks(doc);
  const auto frameName = [&](std::int64_t frame) {
    return SeriesFrameName(seriesPath, static_cast<std::uint64_t>(frame));
  };
  if (!doc.openedFromProject &&
      suite::FrameThatIsScene(doc.openedPath, 1, std::int64_t{doc.frameCount} + 1, frameName)) {
    ReportWarning(window, "The series would overwrite the scene " + doc.openedPath + ".", "Error:");
    return false;
  }
  std::optional<std::string> changed;
  if (!LoadSource(doc, window, changed)) return false;
  std::string_view source = changed ? std::string_view(*changed) : std::string_view(doc.sceneText);
  // A series into a folder that does not exist makes it; one away from the
  // scene names the scene's include files from its own folder.
  const std::string frameFolder = suite::FolderOf(SeriesFrameName(seriesPath, 1));
  suite::MakeFolders(frameFolder);  // a folder that cannot be made fails the first frame's open
  const std::vector<suite::TextEdit> includes =
      suite::IncludeEdits(source, suite::FolderOf(doc.openedPath), frameFolder);
  std::string relocated;
  if (!includes.empty()) {
    relocated = suite::ApplyEdits(source, includes);
    source = relocated;
  }
  // The scene is parsed once, into the template (FrameTemplate); each frame
  // is the template with its holes filled, built in one buffer and written
  // with one call.
  const FrameTemplate frameTemplate = MakeTemplate(doc, source);
  if (frameTemplate.rewritten) {
    relocated = std::string();  // the template holds all the frames need of the source
    changed.reset();
  }
  const bool inPieces = frameTemplate.holes.size() <= kMaxPieceHoles;
  std::string frameText;  // the frame, or with inPieces its replacements
  std::vector<std::size_t> ends;
  std::vector<std::string_view> pieces;
  frameText.reserve(inPieces ? frameTemplate.holes.size() * 64
                             : frameTemplate.Text().size() + frameTemplate.holes.size() * 64);
  // A template of long spans between its holes is copied once into the
  // kernel, which then moves those spans into every frame itself
  // (suite::KernelCopy); short spans go with the replacements in one writev.
  constexpr std::size_t kKernelSpan = 256 * 1024;  // the spans' mean length from which that pays
  std::optional<suite::KernelCopy> kernelCopy;
  if (inPieces && frameTemplate.Text().size() / (frameTemplate.holes.size() + 1) >= kKernelSpan) {
    kernelCopy.emplace(frameTemplate.Text());
  }
  suite::SeriesFrames frames;  // each frame whole, or not there
  for (std::uint64_t frame = 1; frame <= doc.frameCount; ++frame) {
    const std::string name = SeriesFrameName(seriesPath, frame);
    if (!frames.Open(name)) {
      ReportWarning(window, "Error opening " + name + ".", "Error:");
      return false;
    }
    bool written;
    if (inPieces) {
      BuildFramePieces(doc, tracks, frameTemplate, frame, frameText, ends, pieces);
      written = frames.Write(pieces, kernelCopy ? &*kernelCopy : nullptr);
    } else {
      BuildFrame(doc, tracks, frameTemplate, frame, frameText);
      written = frames.Write(frameText);
    }
    if (!written) {
      ReportWarning(window, "Error writing " + name + ".", "Error:");
      return false;
    }
    window.StepProgress();
  }
  window.SetProgressPosition(0);
  // A file after the last frame is left from an earlier, longer series; a
  // join from frame 1 would take it too.
  if (doc.frameCount > 0 &&
      suite::EarlierSeriesFollows(SeriesFrameName(seriesPath, std::uint64_t{doc.frameCount} + 1))) {
    // With the animation base's rate, so that the join keeps it.
    window.ShowMessage(suite::EarlierSeriesNote(SeriesFrameName(seriesPath, doc.frameCount), doc.frameCount,
                                                doc.framesPerSecond != 0 ? TimingText(doc.framesPerSecond) : ""),
                       "Series", MessageIcon::Information);
  }
  return true;
}

}  // namespace keyvane
