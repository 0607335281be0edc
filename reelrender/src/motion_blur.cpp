/*
 * Gives the frames of a clock animation motion blur, by rendering each as several sub-frames at
 * slightly shifted clocks and averaging those in linear light. BlurredFrames plans the sub-frames,
 * lists those still to be rendered as jobs, follows the log of ended jobs and combines a frame
 * when its last job is done; CombineRest then takes up what the log did not settle. A job's place
 * in jobs_, counted from 1, must be its sequence number in that log. Sub-frame images are removed
 * once their frame is written.
 */
#include "reelrender/motion_blur.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>
#include <tuple>

#include "reelrender/frame_log.h"
#include "suite/file_replace.h"
#include "suite/png_write.h"
#include "suite/tga_write.h"

namespace reelrender {

namespace fs = std::filesystem;

namespace {

// The hidden temporary name of a blurred frame, beside it, as POV-Ray's own
// temporary names are: ".spin07.png.XXXXXX".
std::string HiddenBesideTarget(const std::string& target) {
  const fs::path path(target);
  return (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
}

constexpr std::size_t kDecodedAtOnce = 8;

std::string DecodeProblem(const Frame& subFrame) { return subFrame.shownImage + " does not decode whole"; }

// Reads one sub-frame image whole, of `width` x `height`.
std::optional<suite::PngSamples> ReadSubFrame(const Frame& subFrame, std::uint32_t width, std::uint32_t height) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(subFrame.imagePath.c_str(), "rb"), std::fclose);
  if (file == nullptr) return std::nullopt;
  std::optional<suite::PngSamples> samples = suite::ReadPngSamples(file.get());
  // Another size is treated like a failed decode, since the mean adds samples by position and
  // would mix different pixels.
  if (samples && (samples->width != width || samples->height != height)) return std::nullopt;
  return samples;
}

bool WriteWhole(const fs::path& path, const std::string& bytes) {
  suite::FileReplacement replacement(path.string(), HiddenBesideTarget);
  if (!replacement.Open()) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), replacement.Stream()) == bytes.size();
  // Commits only when every byte was taken, so a short write does not replace an image already at
  // `path`.
  return written && replacement.Commit();
}

}  // namespace

double ClockDelta(const ClockAnimation& animation) {
  const double span =
      std::strtod(animation.finalClock.c_str(), nullptr) - std::strtod(animation.initialClock.c_str(), nullptr);
  // A cyclic animation does not render its final clock, which equals the start of the next round,
  // so it has one step more. Clock 0 to 1 over frames 1 to 10 gives 1/9, or 1/10 when cyclic.
  // Without cyclic it needs last above first, or the steps would be 0.
  const double steps = static_cast<double>(animation.last - animation.first) + (animation.cyclic ? 1 : 0);
  return span / steps;
}

std::vector<double> SubFrameOffsets(const ClockAnimation& animation, const MotionBlur& blur) {
  const double open = ClockDelta(animation) * blur.shutter;
  std::vector<double> offsets;
  for (std::uint32_t i = 0; i < blur.subFrames; ++i) {
    // Takes the middle of each of subFrames equal parts of the open time, centred on the frame's
    // own clock. With a delta of 0.1, a shutter of 0.5 and 4 sub-frames, the offsets are -0.01875,
    // -0.00625, 0.00625 and 0.01875.
    offsets.push_back(open * ((i + 0.5) / blur.subFrames - 0.5));
  }
  return offsets;
}

std::string ShiftedClock(const std::string& clock, double offset) {
  const double shifted = std::strtod(clock.c_str(), nullptr) + offset;
  char text[64];
  // Writes the shortest text that reads back as the same double, so no precision is lost on the
  // way to POV-Ray. No NUL is added; result.ptr marks the end.
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, shifted);
  return std::string(text, result.ptr);
}

std::vector<Frame> PlanSubFrames(const RenderRequest& request, const Frame& frame) {
  // The request must have both an animation and motion blur; neither is tested here.
  const ClockAnimation& animation = *request.animation;
  const std::vector<double> offsets = SubFrameOffsets(animation, *request.motionBlur);
  const std::string count = std::to_string(offsets.size());
  const std::string imageStem = fs::path(frame.imageName).stem().string();
  const std::string sceneStem = fs::path(frame.sceneName).stem().string();
  const std::string number = ClockFrameNumber(frame.clockFrame.value_or(0), animation.last);
  const fs::path folder = frame.imagePath.parent_path();
  const auto shown = [&frame](const std::string& name) {
    return fs::path(frame.shownImage).replace_filename(name).string();
  };
  std::vector<Frame> subFrames;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    // The count is part of the name, so images left by a run with another number of sub-frames are
    // not taken for these.
    const std::string tag = "blur" + std::to_string(i + 1) + "of" + count;
    Frame sub = frame;
    sub.imageName = "." + imageStem + "." + tag + ".png";
    // As in PlanFrames, POV-Ray adds the frame number to this name itself. For sub-frame 3 of 8 of
    // frame 7 of spin.pov, with last frame 12, it is given ".spin.blur3of8.part.png" and writes
    // ".spin.blur3of8.part07.png", the tempName below; the image ends as ".spin07.blur3of8.png".
    sub.povrayOutput = "." + sceneStem + "." + tag + ".part.png";
    sub.tempStem = "." + sceneStem + "." + tag + ".part" + number;
    sub.tempName = sub.tempStem + ".png";
    sub.imagePath = folder / sub.imageName;
    sub.tempPath = folder / sub.tempName;
    sub.statePath = folder / (sub.tempStem + ".pov-state");
    const std::string log = imageStem + "." + tag;
    sub.logPath = folder / (log + ".log");
    sub.spareLogPath = folder / (log + ".reelrender.log");
    sub.shownImage = shown(sub.imageName);
    sub.shownLog = shown(log + ".log");
    sub.shownSpareLog = shown(log + ".reelrender.log");
    sub.relativeImage = (fs::path(frame.relativeImage).parent_path() / sub.imageName).string();
    sub.shownFrame = frame.shownFrame + ", sub-frame " + std::to_string(i + 1) + " of " + count;
    // Moving both ends by the same offset moves the clock of every frame by it, while the frame
    // numbers and the step between frames stay as they were.
    sub.initialClock = ShiftedClock(animation.initialClock, offsets[i]);
    sub.finalClock = ShiftedClock(animation.finalClock, offsets[i]);
    subFrames.push_back(std::move(sub));
  }
  return subFrames;
}

RenderRequest SubFrameRequest(const RenderRequest& request) {
  RenderRequest sub = request;
  sub.format = ImageFormat::Png;
  // Goes last so that it wins over an output format among the user's own options. Sub-frames are
  // 16-bit PNG even for a TGA request, which keeps rounding before the mean small.
  sub.povrayOptions.push_back("+FN16");
  return sub;
}

int FrameBits(const RenderRequest& request) {
  if (request.format != ImageFormat::Png) return 8;
  int bits = 8;
  for (const std::string& option : request.povrayOptions) {
    if (option.size() < 3 || option[0] != '+' || (option[1] != 'F' && option[1] != 'f') ||
        (option[2] != 'N' && option[2] != 'n')) {
      continue;
    }
    const int asked = std::atoi(option.c_str() + 3);
    // The last such option decides. "+FN16" and "+FN12" give 16 bits; "+FN" has no number, reads
    // as 0 and gives 8.
    bits = asked > 8 ? 16 : 8;
  }
  return bits;
}

double ToLinear(double value, const suite::PngLight& light) {
  // An image that states no gamma is taken as sRGB. Otherwise gamma is the file's exponent times
  // 100000, as PNG stores it: 45455 gives a power of about 2.2. `value` runs from 0 to 1.
  if (light.srgb || light.gamma == 0) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  }
  return std::pow(value, 100000.0 / light.gamma);
}

namespace {

// ToLinear of `levels` + 1 evenly spaced stored values from `start` levels
// on (a level being 1 / levels): ToLinear((start + j) / levels). Made once a
// run for each curve and depth (a frame of a run has the curve of every
// other), for the pow() of each is what a frame's mean would otherwise cost.
const std::vector<double>& CurveTable(const suite::PngLight& light, std::uint32_t levels, double start) {
  // Entries of a std::map stay where they are as it grows, so the references and pointers handed
  // out remain valid. There is no lock: LinearMean calls this outside the decoding threads and
  // must go on doing so.
  static std::map<std::tuple<std::uint32_t, std::uint32_t, double>, std::vector<double>> tables;
  const std::uint32_t curve = light.srgb ? 0 : light.gamma;  // sRGB for both 0s
  std::vector<double>& table = tables[{curve, levels, start}];
  if (table.empty()) {
    // One entry more than `levels`, so that both 0 and `levels` are valid indices.
    table.resize(std::size_t{levels} + 1);
    for (std::size_t j = 0; j <= levels; ++j) table[j] = ToLinear((start + static_cast<double>(j)) / levels, light);
  }
  return table;
}

}  // namespace

LinearMean::LinearMean(std::size_t samples, const suite::PngLight& light)
    : light_(light), toLinear_(&CurveTable(light, 65535, 0)), sum_(samples, 0.0) {}

void LinearMean::Add(std::span<const std::uint16_t> samples) {
  const std::vector<double>& toLinear = *toLinear_;
  // Samples are 16-bit and the table has 65536 entries, so each value is its own index.
  for (std::size_t i = 0; i < sum_.size() && i < samples.size(); ++i) sum_[i] += toLinear[samples[i]];
  ++added_;
}

std::vector<std::uint16_t> LinearMean::Mean(int bits) const {
  // The level a mean rounds to is the number of levels whose upper half-way
  // point, ToLinear((L + 0.5) / top), it reaches: the curve rises, so this
  // is rounding the stored value without taking the curve back per sample.
  const std::uint32_t top = bits == 16 ? 65535 : 255;
  const std::vector<double>& halfway = CurveTable(light_, top, 0.5);
  // Leaving that entry out caps the result at `top`: a white mean is past all 255 remaining points
  // and gives 255.
  const auto end = halfway.end() - 1;  // the last entry lies past level top
  std::vector<std::uint16_t> mean(sum_.size());
  // With nothing added the sums are divided by 1 instead of 0, which gives black.
  const double count = static_cast<double>(std::max<std::size_t>(added_, 1));
  for (std::size_t i = 0; i < sum_.size(); ++i) {
    // At 8 bits, a mean between the half-way points of levels 127 and 128 has passed points 0 to
    // 127, which are 128 entries, so it becomes level 128.
    mean[i] = static_cast<std::uint16_t>(std::upper_bound(halfway.begin(), end, sum_[i] / count) - halfway.begin());
  }
  return mean;
}

std::string CombineSubFrames(const RenderRequest& request, const Frame& frame, const std::vector<Frame>& subFrames) {
  std::optional<LinearMean> mean;
  suite::PngLight light;
  // Decoding (inflating) is most of a frame's cost: up to kDecodedAtOnce
  // sub-frames at once, each on a thread of its own, which also bounds the
  // memory they take.
  for (std::size_t start = 0; start < subFrames.size(); start += kDecodedAtOnce) {
    // 20 sub-frames are taken as 8, 8 and 4.
    const std::size_t count = std::min(kDecodedAtOnce, subFrames.size() - start);
    std::vector<std::optional<suite::PngSamples>> decoded(count);
    const auto decode = [&](std::size_t i) {
      // An exception that left a thread's function would end the whole program, so it is caught
      // within the thread.
      try {
        decoded[i] = ReadSubFrame(subFrames[start + i], request.width, request.height);
      } catch (const std::exception&) {
        decoded[i].reset();  // no memory: as a sub-frame that does not decode
      }
    };
    std::vector<std::thread> threads;
    // Sub-frame 0 of the batch is left to the calling thread, so at most 7 threads are started.
    // Each call writes only its own element of `decoded`, which needs no lock.
    for (std::size_t i = 1; i < count; ++i) {
      try {
        threads.emplace_back(decode, i);
      } catch (const std::system_error&) {
        decode(i);  // no thread to be had: here
      }
    }
    decode(0);
    // All threads must end before `decoded` is read or goes out of scope, as they hold references
    // to it.
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < count; ++i) {
      const Frame& sub = subFrames[start + i];
      if (!decoded[i]) return DecodeProblem(sub);
      if (!mean) {
        // The first sub-frame sets the curve both for the mean and for the written PNG. One stored
        // with another curve would be turned to linear light by the wrong table, so it is refused.
        light = decoded[i]->light;
        mean.emplace(decoded[i]->rgb.size(), light);
      } else if (!(decoded[i]->light == light)) {
        return sub.shownImage + " is stored with another gamma than " + subFrames.front().shownImage;
      }
      mean->Add(decoded[i]->rgb);
    }
  }
  if (!mean) return "no sub-frames";
  const std::vector<std::uint16_t> pixels = mean->Mean(FrameBits(request));
  const std::string bytes =
      request.format == ImageFormat::Png
          ? suite::EncodePng(request.width, request.height, pixels, FrameBits(request), light)
          : suite::EncodeTga(request.width, request.height, pixels, request.format == ImageFormat::TgaRle);
  if (bytes.empty()) return "cannot encode " + frame.shownImage;
  if (!WriteWhole(frame.imagePath, bytes)) return "cannot write " + frame.shownImage;
  // Reached only once the blurred image is in place; after a failure above the sub-frames are
  // still there for another try. A sub-frame that cannot be removed does not make the frame fail.
  for (const Frame& sub : subFrames) {
    std::error_code error;
    fs::remove(sub.imagePath, error);
  }
  RemoveFrameLogs(frame);
  return {};
}

BlurredFrames::BlurredFrames(const RenderRequest& request, const std::vector<const Frame*>& frames,
                             std::optional<fs::file_time_type> withChanged)
    : request_(request), jobRequest_(SubFrameRequest(request)) {
  // jobs_ and frameOfJob_ keep pointers to the sub-frames held in frames_, so they are taken in a
  // second loop, when the list is complete. Neither frames_ nor a subFrames list may change size
  // afterwards.
  frames_.reserve(frames.size());
  for (const Frame* frame : frames) {
    frames_.push_back(Blurred{frame, PlanSubFrames(request, *frame)});
  }
  for (std::size_t f = 0; f < frames_.size(); ++f) {
    for (const Frame& sub : frames_[f].subFrames) {
      // A sub-frame kept from an earlier run is no job; a frame whose sub-frames were all kept has
      // jobsLeft 0 and waits for CombineKept.
      if (!request.force && IsRendered(sub, jobRequest_, withChanged)) continue;
      // The value is the job's index; jobFrame_ leads from there to the frame.
      frameOfJob_[&sub] = jobs_.size();
      jobs_.push_back(&sub);
      jobFrame_.push_back(f);
      ++frames_[f].jobsLeft;
    }
  }
  jobDone_.assign(jobs_.size(), false);
}

std::string BlurredFrames::Combine(Blurred& blurred) {
  std::string problem = CombineSubFrames(request_, *blurred.frame, blurred.subFrames);
  blurred.combined = problem.empty();
  // Only success is told here. A failure leaves `combined` false, so CombineRest tries again and
  // reports it if it still fails.
  if (blurred.combined && ended_) ended_(*blurred.frame, {});
  return problem;
}

void BlurredFrames::CombineKept() {
  for (Blurred& blurred : frames_) {
    // No log line will ever count these frames down to 0, so they are combined directly.
    if (blurred.jobsLeft == 0 && !blurred.combined) Combine(blurred);
  }
}

void BlurredFrames::Follow(const std::string& joblog) {
  FollowLines(joblog, [](const std::string& line) -> std::size_t {
    // Seq, Host, Starttime, JobRuntime, Send, Receive, Exitval, Signal, Command;
    // the first line names the columns.
    std::istringstream fields(line);
    std::string field[8];
    bool whole = true;
    for (std::string& value : field) whole = whole && static_cast<bool>(std::getline(fields, value, '\t'));
    // Only a job with exit value and signal both 0 counts as done. The heading drops out here too,
    // as its column names are not "0".
    if (!whole || field[6] != "0" || field[7] != "0") return 0;
    return ReadSequence(field[0]);
  });
}

void BlurredFrames::FollowFrameEnds(const std::string& frameEnds) {
  FollowLines(frameEnds, [](const std::string& line) -> std::size_t {
    // "N STATUS"; the first line is a heading.
    const std::size_t space = line.find(' ');
    // "3 0" answers 3, "3 1" answers 0, which stands for no job.
    if (space == std::string::npos || line.substr(space + 1) != "0") return 0;
    return ReadSequence(line.substr(0, space));
  });
}

std::size_t BlurredFrames::ReadSequence(const std::string& text) {
  char* after = nullptr;
  const unsigned long sequence = std::strtoul(text.c_str(), &after, 10);
  // The whole text must be a number; empty text or trailing characters answer 0.
  return after == text.c_str() || *after != '\0' ? 0 : sequence;
}

void BlurredFrames::FollowLines(const std::string& log, const std::function<std::size_t(const std::string&)>& done) {
  std::ifstream in(log, std::ios::binary);
  // A log that is not there yet is no error; the next call tries again. logRead_ is the offset
  // reached so far, so one object can follow only one log, by one of the two formats.
  if (!in || !in.seekg(logRead_)) return;
  std::string text;
  char buffer[4096];
  // The last read is mostly a short one, which fails but still delivers bytes, hence the test of
  // gcount.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    logRead_ += in.gcount();
  }
  // The log may end in the middle of a line. That piece waits here until a later call brings its
  // newline, so "12 " followed by "0\n" is read as one line.
  logPartial_ += text;
  std::size_t start = 0;
  for (std::size_t end; (end = logPartial_.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::size_t sequence = done(logPartial_.substr(start, end - start));
    if (sequence == 0 || sequence > jobs_.size()) continue;
    // A job listed as done twice must lower jobsLeft only once, or the frame would be combined
    // before all its sub-frames are there.
    if (jobDone_[sequence - 1]) continue;
    jobDone_[sequence - 1] = true;
    Blurred& blurred = frames_[jobFrame_[sequence - 1]];
    if (--blurred.jobsLeft == 0) Combine(blurred);
  }
  logPartial_.erase(0, start);
}

bool BlurredFrames::Arrived(const Frame& job) const {
  const auto found = frameOfJob_.find(&job);
  // Combining removes the sub-frame images, so a missing file proves nothing until this has been
  // asked. Jobs are looked up by address: a copy of a Frame is not found and is judged by its file
  // alone.
  if (found != frameOfJob_.end() && frames_[jobFrame_[found->second]].combined) return true;
  std::error_code error;
  return fs::is_regular_file(job.imagePath, error);
}

std::vector<std::string> BlurredFrames::CombineRest() {
  std::vector<std::string> problems;
  for (Blurred& blurred : frames_) {
    if (blurred.combined) continue;
    // Goes by the files and not by jobsLeft, so it also takes frames whose jobs ended without the
    // log saying so, and those that failed to combine before.
    const bool there = std::all_of(blurred.subFrames.begin(), blurred.subFrames.end(), [](const Frame& sub) {
      std::error_code error;
      return fs::is_regular_file(sub.imagePath, error);
    });
    // A frame that lacks a sub-frame is passed over and adds no problem to the answer.
    if (!there) continue;
    const std::string problem = Combine(blurred);
    if (problem.empty()) continue;
    problems.push_back(blurred.frame->shownFrame + ": its sub-frames were not combined: " + problem);
    // Combine has told `ended_` of the successes; this tells it of the failures, with the reason.
    if (ended_) ended_(*blurred.frame, problems.back());
  }
  return problems;
}

std::size_t BlurredFrames::CombinedCount() const {
  return static_cast<std::size_t>(
      std::count_if(frames_.begin(), frames_.end(), [](const Blurred& blurred) { return blurred.combined; }));
}

}  // namespace reelrender
