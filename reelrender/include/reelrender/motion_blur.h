#pragma once

// Motion blur for a clock animation (--motion-blur N --shutter S): each frame
// is the mean, in linear light, of N renders, its sub-frames, at clocks spread
// evenly over the time the shutter is open around the frame's clock.
//
// Sub-frame i (0 to N-1) of frame K renders at
//
//   clock(K) + d_i,   d_i = clock_delta * S * ((i + 0.5) / N - 0.5)
//
// so the N clocks are the middles of N equal parts of an open time of S
// frames centred on the frame's clock. It is POV-Ray started as for frame K
// itself (+KFI FIRST +KFF LAST +SF K +EF K, so frame_number, clock_delta,
// initial_frame and final_frame are what POV-Ray's loop gives frame K) but
// with +KI A+d_i +KF B+d_i: both ends of the clock shifted, which shifts
// clock by d_i; initial_clock and final_clock are shifted alike. clock_delta
// is (B - A) / (LAST - FIRST), for a cyclic animation (B - A) / (LAST - FIRST
// + 1), as POV-Ray computes it.
//
// Each sub-frame is a frame of the run's jobs (a GNU parallel job, or one of
// several a job renders in turn: parallel_command.h), rendered as a 16-bit PNG (+FN16, after
// the user's POV-Ray options) under a hidden name beside the frame's image,
// ".spin07.blur2of4.png" for the second of 4 of spin07.png (the name tells N,
// so a run with another N takes none of them), through POV-Ray's hidden
// temporary name (".spin.blur2of4.part07.png"); a failed one keeps its log
// as spin07.blur2of4.log. Once every sub-frame of a frame is there, they are
// decoded (several at once), taken to linear light by the curve their chunks
// name (POV-Ray 3.7's default File_Gamma writes sRGB), averaged, taken back
// by the same curve, rounded to the frame's depth and written in the asked
// format through a hidden temporary name renamed over the frame's; then the
// sub-frame images are removed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "reelrender/command_line.h"
#include "reelrender/frame_plan.h"
#include "suite/png_image.h"

namespace reelrender {

// POV-Ray's clock_delta for `animation`, as above (infinite for one frame
// that is not cyclic, which the command line refuses).
double ClockDelta(const ClockAnimation& animation);

// The clock offsets d_0 ... d_{N-1} of the sub-frames, as above.
std::vector<double> SubFrameOffsets(const ClockAnimation& animation, const MotionBlur& blur);

// The decimal text of `clock` (a number POV-Ray reads, as --clock takes
// them) plus `offset`, in the fewest digits that read back as that double.
std::string ShiftedClock(const std::string& clock, double offset);

// The sub-frames of `frame`, a frame of the plan of `request` (a clock
// animation with motion blur), named and clocked as above; each is a Frame
// as MakeParallelRun takes them, with initialClock and finalClock set, in
// the scene's folder and below the same root.
std::vector<Frame> PlanSubFrames(const RenderRequest& request, const Frame& frame);

// The request the sub-frames render by: `request` with PNG images and "+FN16"
// after the user's POV-Ray options.
RenderRequest SubFrameRequest(const RenderRequest& request);

// The bits a sample of a blurred frame gets: 16 for a PNG whose user's
// POV-Ray options ask more than 8 (the last "+FNn" among them, in any case,
// with n above 8, as "+FN16"), else 8, what POV-Ray would write.
int FrameBits(const RenderRequest& request);

// A stored value v (0 to 1) in linear light, by the curve `light` names:
// sRGB for an sRGB chunk and for an image that names none (POV-Ray's
// default), else v ^ (100000 / gamma).
double ToLinear(double value, const suite::PngLight& light);

// The mean of images of one size in linear light, one image added at a time
// (memory for one image of doubles, whatever N).
class LinearMean {
 public:
  LinearMean(std::size_t samples, const suite::PngLight& light);

  // Adds one image of 16-bit samples; it must have `samples` of them.
  void Add(std::span<const std::uint16_t> samples);

  // The mean of those added (at least one), taken back from linear light by
  // the same curve and rounded to the nearest of `bits` (8 or 16) levels (a
  // half level up).
  std::vector<std::uint16_t> Mean(int bits) const;

 private:
  suite::PngLight light_;
  const std::vector<double>* toLinear_;  // ToLinear by 16-bit value
  std::vector<double> sum_;
  std::size_t added_ = 0;
};

// Combines `frame`'s sub-frames (PlanSubFrames) into its image, for the
// request's format, size and FrameBits, as above, and removes them. Answers
// empty when the frame was written; else why not (a sub-frame that does not
// decode whole, of another size, one whose light differs from the others',
// a write that failed), one line, and the frame's image is as it was.
std::string CombineSubFrames(const RenderRequest& request, const Frame& frame, const std::vector<Frame>& subFrames);

// The sub-frames of a run's frames and their combining as the run goes: a
// frame is combined as soon as its last sub-frame job has succeeded (read
// from GNU parallel's job log while it runs, or from the frame records when
// jobs render several frames), so its sub-frames take disk
// space only while it renders and the finished frame is there at once.
class BlurredFrames {
 public:
  // Plans the sub-frames of `frames` (of the plan of `request`); one that is
  // rendered already (IsRendered by SubFrameRequest, `withChanged` the --with
  // files' time) is kept, unless the request forces; the others are jobs.
  BlurredFrames(const RenderRequest& request, const std::vector<const Frame*>& frames,
                std::optional<std::filesystem::file_time_type> withChanged);
  BlurredFrames(const BlurredFrames&) = delete;
  BlurredFrames& operator=(const BlurredFrames&) = delete;

  const RenderRequest& JobRequest() const { return jobRequest_; }
  // The sub-frames to render, frame by frame in the frames' order.
  const std::vector<const Frame*>& Jobs() const { return jobs_; }

  // Combines every frame none of whose sub-frames is a job.
  void CombineKept();

  // Reads the lines GNU parallel's job log `joblog` (jobs numbered from 1 in
  // Jobs' order) has gained since the last call, and combines each frame
  // whose jobs have all succeeded. A frame that does not combine now is left
  // for CombineRest.
  void Follow(const std::string& joblog);

  // As Follow, when the jobs render several frames each (parallel_command.h):
  // from the records' "frame-ends" (frame_records.h), whose line "N 0" says
  // sub-frame N (from 1 in Jobs' order) is rendered and in place. A run
  // follows one of the two, never both.
  void FollowFrameEnds(const std::string& frameEnds);

  // Whether `job`'s image arrived: it went into its frame already (and is
  // removed), or it is there. Whether it is whole is the combining's check,
  // which decodes it once.
  bool Arrived(const Frame& job) const;

  // Combines every frame not combined yet whose sub-frames' images are all
  // there. Answers a line for each frame that failed to combine ("spin.pov,
  // frame 7: its sub-frames were not combined: ... does not decode whole");
  // frames with a sub-frame missing are left.
  std::vector<std::string> CombineRest();

  // The frames combined.
  std::size_t CombinedCount() const;

  // Called with each frame combined (`failure` empty) and with each that
  // CombineRest could not combine (its line): for the report page.
  void OnEnded(std::function<void(const Frame& frame, const std::string& failure)> ended) { ended_ = std::move(ended); }

 private:
  struct Blurred {
    const Frame* frame;
    std::vector<Frame> subFrames;
    std::size_t jobsLeft = 0;
    bool combined = false;
  };
  std::string Combine(Blurred& blurred);
  // Reads the lines `log` gained since the last call; `done` answers the job
  // a line says succeeded (from 1), 0 for none.
  void FollowLines(const std::string& log, const std::function<std::size_t(const std::string&)>& done);
  static std::size_t ReadSequence(const std::string& text);

  const RenderRequest& request_;
  const RenderRequest jobRequest_;
  std::vector<Blurred> frames_;
  std::vector<const Frame*> jobs_;
  std::vector<std::size_t> jobFrame_;  // by job: its frame's index in frames_
  std::map<const Frame*, std::size_t> frameOfJob_;
  std::vector<bool> jobDone_;
  std::streamoff logRead_ = 0;  // how much of the job log was read
  std::string logPartial_;      // a line not yet ended
  std::function<void(const Frame&, const std::string&)> ended_;
};

}  // namespace reelrender
