/*
 * Turns the scenes of a request into frames, each with the paths and shown names its render needs,
 * and judges whether a finished image can be kept. PlanFrames first resolves every scene, builds
 * its frames and narrows a common root folder; names relative to that root are made in a second
 * pass, because a later file can still move the root up. Trouble with the input is put into the
 * result's problem text, and the plan is then not set. IsRendered works on the planned paths and
 * takes the time WithFilesChangedAt answers.
 */
#include "reelrender/frame_plan.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "reelrender/image_check.h"
#include "suite/series_name.h"

namespace reelrender {

namespace fs = std::filesystem;

namespace {

// A readable regular file, named by its canonical folder and its own name (a
// link keeps its name, so the image lands beside the link as the user sees it).
std::optional<fs::path> locate(const std::string& name, std::string& problem) {
  std::error_code error;
  const fs::path given(name);
  if (!fs::is_regular_file(given, error) || ::access(name.c_str(), R_OK) != 0) {
    problem = "cannot read " + name;
    return std::nullopt;
  }
  // Resolving the folder makes "a/x.pov" and "a/../a/x.pov" the same path, which the search for
  // repeated scenes in PlanFrames relies on.
  const fs::path folder = fs::canonical(fs::absolute(given, error).parent_path(), error);
  if (error) {
    problem = "cannot find the folder of " + name;
    return std::nullopt;
  }
  return folder / given.filename();
}

// Whether POV-Ray 3.7's option reader passes `name` inside +I"..." and +O"...":
// printable ASCII but for the double quote and the backslash.
bool PovrayCanName(const std::string& name) {
  for (unsigned char c : name) {
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

// The deepest folder both paths lie in.
fs::path SharedFolder(const fs::path& a, const fs::path& b) {
  // Compares whole path components, not characters: "/p/ab" and "/p/ac" share "/p", not "/p/a".
  fs::path shared;
  auto i = a.begin();
  auto j = b.begin();
  for (; i != a.end() && j != b.end() && *i == *j; ++i, ++j) shared /= *i;
  return shared;
}

// With root "/p", "/p/scenes/a.pov" becomes "./scenes/a.pov" and "/p" itself ".". The leading "./"
// keeps a name that starts with '-' from looking like an option.
std::string below(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  return relative.empty() || relative == "." ? std::string(".") : "./" + relative.string();
}

// `name` with its extension replaced: "out/ball000001.pov" -> "out/ball000001.png".
std::string WithExtension(const std::string& name, const std::string& extension) {
  return fs::path(name).replace_extension(extension).string();
}

// No value when the time cannot be read; the callers then treat the image as out of date.
std::optional<fs::file_time_type> ChangedAt(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  return time;
}

}  // namespace

PlanResult PlanFrames(const RenderRequest& request) {
  PlanResult result;
  FramePlan plan;
  const std::string extension = ImageExtension(request.format);
  std::set<fs::path> scenesSeen;
  // Which scene, as the user wrote it, renders into each image, so that a clash can name both.
  std::map<fs::path, std::string> imageOwner;
  std::optional<fs::path> root;
  // The first folder becomes the root; each later one cuts it back to what they share: "/p/a",
  // then "/p/b", leaves "/p".
  const auto widenRoot = [&root](const fs::path& folder) { root = root ? SharedFolder(*root, folder) : folder; };
  for (const std::string& scene : request.scenes) {
    const std::optional<fs::path> scenePath = locate(scene, result.problem);
    if (!scenePath) return result;
    // A scene given twice, even in two spellings, is planned once, under its first spelling.
    if (!scenesSeen.insert(*scenePath).second) continue;
    // Frame K of a clock animation is named as POV-Ray names it, from the
    // scene's stem and K; a series frame from the scene's stem alone.
    const auto addFrame = [&](std::optional<std::uint32_t> clockFrame) -> bool {
      Frame frame;
      frame.scene = scene;
      frame.scenePath = *scenePath;
      frame.sceneName = scenePath->filename().string();
      frame.shownFrame = scene;
      frame.imageName = fs::path(frame.sceneName).replace_extension(extension).string();
      frame.tempStem = "." + fs::path(frame.sceneName).stem().string() + ".part";
      if (clockFrame) {
        const std::string number = ClockFrameNumber(*clockFrame, request.animation->last);
        frame.clockFrame = clockFrame;
        frame.shownFrame += ", frame " + std::to_string(*clockFrame);
        // Must be set before the number joins tempStem, since POV-Ray adds the number itself. For
        // frame 7 of spin.pov with last frame 12, it is given ".spin.part.png" and writes
        // ".spin.part07.png", which is tempName below; the image is "spin07.png".
        frame.povrayOutput = frame.tempStem + extension;
        frame.tempStem += number;
        frame.imageName = fs::path(frame.sceneName).stem().string() + number + extension;
      }
      frame.tempName = frame.tempStem + extension;
      if (!PovrayCanName(frame.sceneName) || !PovrayCanName(frame.imageName)) {
        result.problem = "POV-Ray cannot take the name " + scene +
                         " on its command line (a double quote, a backslash or a character outside "
                         "ASCII); rename it";
        return false;
      }
      const fs::path folder = scenePath->parent_path();
      frame.imagePath = folder / frame.imageName;
      frame.tempPath = folder / frame.tempName;
      frame.statePath = folder / (frame.tempStem + ".pov-state");
      // A series frame's names come from the scene's, an animation frame's
      // from its image's.
      const std::string& namedFrom = clockFrame ? frame.imageName : frame.sceneName;
      const std::string shownFrom = clockFrame ? fs::path(scene).replace_filename(frame.imageName).string() : scene;
      frame.logPath = folder / fs::path(namedFrom).replace_extension(".log");
      frame.spareLogPath = folder / fs::path(namedFrom).replace_extension(".reelrender.log");
      frame.shownImage = WithExtension(shownFrom, extension);
      frame.shownLog = WithExtension(shownFrom, ".log");
      frame.shownSpareLog = WithExtension(shownFrom, ".reelrender.log");
      // A scene that itself ends in the image's extension or in ".log" can meet this: "ball.log"
      // would have its own name as log.
      if (frame.imagePath == frame.scenePath || frame.logPath == frame.scenePath) {
        result.problem = "the image or log of " + scene + " would overwrite the scene";
        return false;
      }
      // emplace leaves an existing entry alone, so `owner` is the earlier scene on a clash:
      // ball.pov and ball.inc both lead to ball.png.
      const auto [owner, added] = imageOwner.emplace(frame.imagePath, scene);
      if (!added) {
        result.problem = owner->second + " and " + scene + " would both render into " + frame.shownImage;
        return false;
      }
      widenRoot(folder);
      plan.frames.push_back(std::move(frame));
      return true;
    };
    if (!request.animation) {
      if (!addFrame(std::nullopt)) return result;
      continue;
    }
    // Counts in 64 bits: with a last frame of 4294967295 a 32-bit counter would wrap to 0 and the
    // loop would not end.
    for (std::uint64_t k = request.animation->first; k <= request.animation->last; ++k) {
      if (!addFrame(static_cast<std::uint32_t>(k))) return result;
    }
  }
  for (const std::string& with : request.withFiles) {
    const std::optional<fs::path> withPath = locate(with, result.problem);
    if (!withPath) return result;
    // These files widen the root too, so that it holds everything the frames need.
    widenRoot(withPath->parent_path());
    plan.withPaths.push_back(*withPath);
  }
  // Needs at least one scene or with-file in the request, as nothing else gives the root a value.
  plan.root = *root;
  for (Frame& frame : plan.frames) {
    frame.relativeScene = below(frame.scenePath, plan.root);
    frame.relativeImage = below(frame.imagePath, plan.root);
    frame.relativeFolder = below(frame.scenePath.parent_path(), plan.root);
  }
  for (const fs::path& withPath : plan.withPaths) plan.relativeWith.push_back(below(withPath, plan.root));
  result.plan = std::move(plan);
  return result;
}

std::string ClockFrameNumber(std::uint32_t frame, std::uint32_t last) {
  std::string number = std::to_string(frame);
  // Pads to the width of the last frame's number: 7 of 120 gives "007". A longer number is left as
  // it is.
  const std::size_t digits = std::to_string(last).size();
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  return number;
}

std::optional<fs::file_time_type> WithFilesChangedAt(const FramePlan& plan) {
  // Without such files the answer is the earliest time there is, which holds no image back; no
  // value means that one could not be read, and IsRendered then keeps no image.
  fs::file_time_type newest = fs::file_time_type::min();
  for (const fs::path& withPath : plan.withPaths) {
    const std::optional<fs::file_time_type> time = ChangedAt(withPath);
    if (!time) return std::nullopt;
    newest = std::max(newest, *time);
  }
  return newest;
}

bool IsRendered(const Frame& frame, const RenderRequest& request, std::optional<fs::file_time_type> withChanged) {
  if (!IsCompleteImage(frame.imagePath, request.format, request.width, request.height)) return false;
  const std::optional<fs::file_time_type> imageTime = ChangedAt(frame.imagePath);
  // The image must be strictly newer. Equal times count as out of date, since a change within one
  // tick of the file system's clock would otherwise go unseen.
  if (!imageTime || !withChanged || !(*withChanged < *imageTime)) return false;
  const std::optional<fs::file_time_type> sceneTime = ChangedAt(frame.scenePath);
  return sceneTime && *sceneTime < *imageTime;
}

std::string MovieSeriesProblem(const FramePlan& plan, ImageFormat format) {
  if (plan.frames.empty()) return {};
  // reeljoin takes FIRST without its extension as the first name of the series.
  const std::string extension = ImageExtension(format);
  std::string series = plan.frames.front().shownImage;
  // Relies on shownImage ending in this format's extension, as PlanFrames makes it.
  series.resize(series.size() - extension.size());
  for (std::size_t k = 1; k < plan.frames.size(); ++k) {
    suite::NextSeriesName(series);
    const std::string name = series + extension;
    const Frame& frame = plan.frames[k];
    std::error_code error;
    // Two spellings can name one file, so a differing name is still accepted when it leads to the
    // planned image. A name that does not exist fails this test and is reported.
    if (name != frame.shownImage && !fs::equivalent(name, frame.imagePath, error)) {
      return "the images are not one numbered series: after " + plan.frames[k - 1].shownImage + " reeljoin takes " +
             name + ", not " + frame.shownImage;
    }
  }
  return {};
}

}  // namespace reelrender
