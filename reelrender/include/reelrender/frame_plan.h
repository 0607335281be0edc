#pragma once

// Where each frame of a run is read and written, and which frames still need
// rendering.
//
// Every scene is rendered in its own folder, as a user renders it by hand, so
// its include files and textures are found beside it. The folders of all
// scenes and --with files hang below one root, the deepest folder they share;
// GNU parallel is started there and names every file by its path below the
// root ("./out/ball000001.pov"). A remote machine receives the files at the
// same paths below its own scratch folder, so a scene finds its --with files
// there where it finds them here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reelrender/command_line.h"

namespace reelrender {

struct Frame {
  std::string scene;  // as the user named it
  // The image and the kept log, named from the scene as the user named it:
  // its extension replaced by the image's or by ".log"; the spare log,
  // ".reelrender.log", is kept instead when a file of the user's holds the
  // log's name (frame_log.h).
  std::string shownImage;
  std::string shownLog;
  std::string shownSpareLog;
  std::filesystem::path scenePath;     // absolute, in its canonical folder
  std::filesystem::path imagePath;     // absolute, beside the scene
  std::filesystem::path tempPath;      // absolute: POV-Ray's output until it succeeded
  std::filesystem::path logPath;       // absolute
  std::filesystem::path spareLogPath;  // absolute
  // POV-Ray's render state (".ball000001.part.pov-state"), which it keeps
  // beside the temporary image while it renders and leaves when it fails or
  // is stopped: absolute.
  std::filesystem::path statePath;
  // Below the root, each starting with "./": the scene, the image and the
  // scene's folder ("." for the root itself).
  std::string relativeScene;
  std::string relativeImage;
  std::string relativeFolder;
  // The names inside the folder: the scene, the image ("ball000001.png") and
  // the temporary name POV-Ray writes to (".ball000001.part.png"), which is
  // tempStem (".ball000001.part") and the image's extension.
  std::string sceneName;
  std::string imageName;
  std::string tempName;
  std::string tempStem;
  // How the summary names the frame: the scene as the user named it, and for
  // a clock animation ", frame K" after it.
  std::string shownFrame;
  // A clock animation's frame: its number K, and the name given to POV-Ray's
  // +O (".spin.part.png"), to which POV-Ray adds the number as it adds it to
  // the image's (tempName, ".spin.part07.png"). The image, the logs and the
  // render state are named from the image's stem ("spin07.png",
  // "spin07.log").
  std::optional<std::uint32_t> clockFrame;
  std::string povrayOutput;
  // A motion-blur sub-frame (motion_blur.h): POV-Ray's +KI and +KF, the
  // animation's shifted by the sub-frame's offset. Empty for every other
  // frame, which renders with the animation's own.
  std::string initialClock;
  std::string finalClock;
};

struct FramePlan {
  std::filesystem::path root;
  // One frame per scene, in the order given; a scene named twice is rendered
  // once. For a clock animation, its frames FIRST to LAST in order.
  std::vector<Frame> frames;
  // The --with files: absolute, and below the root ("./inc/wood.inc").
  std::vector<std::filesystem::path> withPaths;
  std::vector<std::string> relativeWith;
};

struct PlanResult {
  std::optional<FramePlan> plan;
  // Without a plan: why not, one line without the program's name.
  std::string problem;
};

// Plans the frames of `request`. Refuses, with its problem: a scene or --with
// file that is not a regular file that can be read; a scene file name
// POV-Ray cannot take on its command line (outside printable ASCII, or with
// a double quote or backslash, characters POV-Ray's option reader does not
// pass); a scene that would be overwritten by its own image; two scenes that
// would render into one image.
//
// A clock animation's frame K is named as POV-Ray names it: the scene's stem,
// K with leading zeros to as many digits as LAST has, and the image's
// extension (frames 1-12 of spin.pov: spin01.png ... spin12.png).
PlanResult PlanFrames(const RenderRequest& request);

// When the plan's --with files were last changed: the newest of their times,
// the earliest time there is when there are none, and nothing when a time
// cannot be read. Read once for all the frames of a run.
// K with leading zeros to the digits of `last` (ClockFrameNumber(7, 12) is
// "07"), as POV-Ray numbers an animation's images.
std::string ClockFrameNumber(std::uint32_t frame, std::uint32_t last);

std::optional<std::filesystem::file_time_type> WithFilesChangedAt(const FramePlan& plan);

// Whether `frame` is already rendered: its image is complete for the request's
// format and size (IsCompleteImage) and was written after its scene and
// after `withChanged`, when the --with files were last changed
// (WithFilesChangedAt). A file whose time cannot be read counts as changed.
bool IsRendered(const Frame& frame, const RenderRequest& request,
                std::optional<std::filesystem::file_time_type> withChanged);

// Whether reeljoin, given the first frame's image and --frames with the
// number of frames, joins exactly the plan's images in the plan's order: it
// walks the series by name from that image (next_series_name) and stops at
// the first name missing. Answers empty when it does; else why not, one line
// without the program's name, naming the first image it would not take.
std::string MovieSeriesProblem(const FramePlan& plan, ImageFormat format);

}  // namespace reelrender
