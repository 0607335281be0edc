#pragma once

// The command line of the program:
//
//   reelrender [options] SCENE... [-- POV-RAY-OPTION...]
//   reelrender [options] --frames FIRST-LAST SCENE [-- POV-RAY-OPTION...]
//   reelrender --help
//   reelrender --version
//
// Options may stand before, between or after the scenes, as "--size 64x48" or
// "--size=64x48", by the suite's rules (suite/app/option_table.h): -h is
// --help, an option given twice is a usage error except --with, which adds
// a file each time. "--" ends reelrender's options: every argument after it
// is handed to POV-Ray as it stands, after reelrender's own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reelrender {

// How POV-Ray stores each image, and the extension the image gets.
enum class ImageFormat {
  Tga,     // +FT, uncompressed TGA, ".Tga"
  TgaRle,  // +FC, run-length encoded TGA, ".Tga"
  Png,     // +FN, ".Png"
};

// The extension, with its dot, of an image of `format`.
const char* ImageExtension(ImageFormat format);

// A scene's own animation, rendered frame by frame as POV-Ray's animation
// loop renders it (+KFI FIRST +KFF LAST), each frame one POV-Ray run of its
// own with the one-frame subset +SF k +EF k, so that clock, clock_delta,
// frame_number, initial_frame and final_frame are what the loop gives.
struct ClockAnimation {
  std::uint32_t first = 1;
  std::uint32_t last = 1;
  // The clock at the first and the last frame (+KI, +KF), as typed: decimal
  // numbers POV-Ray reads.
  std::string initialClock = "0";
  std::string finalClock = "1";
  bool cyclic = false;  // +KC
};

// Motion blur for a clock animation: each frame the mean, in linear light, of
// `subFrames` renders at clocks spread over the open shutter (motion_blur.h).
struct MotionBlur {
  std::uint32_t subFrames = 2;
  // The fraction of a frame (of clock_delta) the shutter is open, 0 < S <= 1.
  double shutter = 0.5;
};

// In which order the frames still to render are started.
enum class FrameOrder {
  InOrder,  // as given
  Spread,   // first, last, middle, quarters ... (frame_order.h)
};

// What a run renders, as the user asked for it.
struct RenderRequest {
  // The scenes in the order given; each is rendered into an image beside it.
  std::vector<std::string> scenes;
  ImageFormat format = ImageFormat::Png;
  std::uint32_t width = 320;
  std::uint32_t height = 240;
  bool antialias = false;  // +A0.3
  // Frames rendered at once on each machine; none: as many as the machine
  // takes (job_count.h).
  std::optional<std::uint32_t> jobs;
  // GNU parallel's login file; empty: this machine alone.
  std::string hostsFile;
  // Files every machine needs beside the scenes: include files, textures.
  std::vector<std::string> withFiles;
  bool force = false;  // render frames that are already rendered too
  // The movie reeljoin joins the images into when all are rendered; empty:
  // no movie.
  std::string movie;
  // The movie's frame rate as typed, handed to reeljoin; empty: reeljoin's
  // default. Only with a movie.
  std::string fps;
  // Everything after "--", handed to POV-Ray after reelrender's own options.
  std::vector<std::string> povrayOptions;
  // With --frames: the one scene's own animation; none: one frame a scene.
  std::optional<ClockAnimation> animation;
  FrameOrder order = FrameOrder::InOrder;
  // A try of a frame that runs longer is stopped and counts as failed; none:
  // no limit.
  std::optional<std::uint32_t> timeoutSeconds;
  // The report page rewritten as the run goes (report.h); empty: none.
  std::string reportFile;
  // With --motion-blur (only with --frames): each frame the mean of its
  // sub-frames; none: each frame one render.
  std::optional<MotionBlur> motionBlur;
};

struct CommandLine {
  enum class Action { Render, Help, Version, ManualPage, UsageError };
  Action action = Action::UsageError;
  // For UsageError: one line that says what is wrong, without the program's
  // name or a line end ("unknown option --sise").
  std::string problem;
  RenderRequest request;  // meaningful for render only
};

// Reads the arguments after the program name: -h or --help before "--" wins,
// then --version (and the hidden --manual-page); otherwise the first fault
// makes it a usage error. A size is WxH of two whole numbers from 1 to 65535
// (TGA's limit); --jobs a whole number from 1 to 65535; --fps a rate that
// parse_frame_rate reads, and only together with --movie. At least one scene
// must be given. --frames FIRST-LAST takes two whole numbers from 0 to
// kLargestFrame, FIRST not above LAST, at most kLargestAnimation frames and
// not 0-0 or 1-1 (which POV-Ray renders as a still, unnumbered), and exactly
// one scene; --clock A,B
// two decimal numbers ("-1.5", "2", "0.25", "1e3"), and --cyclic, only with
// --frames. --timeout a whole number of seconds from 1 to 86400000; --order
// "in-order" or "spread". --motion-blur N a whole number from 2 to
// kLargestSubFrames, only with --frames, at most kLargestAnimation renders in
// all (frames times N) and not for one frame that is not --cyclic (POV-Ray
// gives it no clock_delta); --shutter S a decimal number above 0 and at most
// 1, only with --motion-blur.
inline constexpr std::uint32_t kLargestSubFrames = 64;
inline constexpr std::uint32_t kLargestFrame = 999999999;
inline constexpr std::uint32_t kLargestAnimation = 100000;
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text --help prints and a usage error prints after its problem,
// ending in a line end.
std::string UsageText();

// The manual page reelrender.1, from the same option table as UsageText.
std::string ManualPage();

}  // namespace reelrender
