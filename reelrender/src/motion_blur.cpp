#include "reelrender/motion_blur.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "reelrender/frame_log.h"
#include "reelrender/image_check.h"
#include "suite/file_replace.h"
#include "suite/image_encode.h"

namespace reelrender {

namespace fs = std::filesystem;

namespace {

// The hidden temporary name of a blurred frame, beside it, as POV-Ray's own
// temporary names are: ".spin07.png.XXXXXX".
std::string HiddenBesideTarget(const std::string& target) {
  const fs::path path(target);
  return (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
}

std::string DecodeProblem(const Frame& subFrame) { return subFrame.shownImage + " does not decode whole"; }

// Reads one sub-frame image whole, of `width` x `height`.
std::optional<suite::PngSamples> ReadSubFrame(const Frame& subFrame, std::uint32_t width, std::uint32_t height) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(subFrame.imagePath.c_str(), "rb"), std::fclose);
  if (file == nullptr) return std::nullopt;
  std::optional<suite::PngSamples> samples = suite::ReadPngSamples(file.get());
  if (samples && (samples->width != width || samples->height != height)) return std::nullopt;
  return samples;
}

bool WriteWhole(const fs::path& path, const std::string& bytes) {
  suite::FileReplacement replacement(path.string(), HiddenBesideTarget);
  if (!replacement.Open()) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), replacement.Stream()) == bytes.size();
  return written && replacement.Commit();
}

}  // namespace

double ClockDelta(const ClockAnimation& animation) {
  const double span =
      std::strtod(animation.finalClock.c_str(), nullptr) - std::strtod(animation.initialClock.c_str(), nullptr);
  const double steps = static_cast<double>(animation.last - animation.first) + (animation.cyclic ? 1 : 0);
  return span / steps;
}

std::vector<double> SubFrameOffsets(const ClockAnimation& animation, const MotionBlur& blur) {
  const double open = ClockDelta(animation) * blur.shutter;
  std::vector<double> offsets;
  for (std::uint32_t i = 0; i < blur.subFrames; ++i) {
    offsets.push_back(open * ((i + 0.5) / blur.subFrames - 0.5));
  }
  return offsets;
}

std::string ShiftedClock(const std::string& clock, double offset) {
  const double shifted = std::strtod(clock.c_str(), nullptr) + offset;
  char text[64];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, shifted);
  return std::string(text, result.ptr);
}

std::vector<Frame> PlanSubFrames(const RenderRequest& request, const Frame& frame) {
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
    const std::string tag = "blur" + std::to_string(i + 1) + "of" + count;
    Frame sub = frame;
    sub.imageName = "." + imageStem + "." + tag + ".png";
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
    sub.initialClock = ShiftedClock(animation.initialClock, offsets[i]);
    sub.finalClock = ShiftedClock(animation.finalClock, offsets[i]);
    subFrames.push_back(std::move(sub));
  }
  return subFrames;
}

RenderRequest SubFrameRequest(const RenderRequest& request) {
  RenderRequest sub = request;
  sub.format = ImageFormat::Png;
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
    bits = asked > 8 ? 16 : 8;
  }
  return bits;
}

double ToLinear(double value, const suite::PngLight& light) {
  if (light.srgb || light.gamma == 0) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  }
  return std::pow(value, 100000.0 / light.gamma);
}

double FromLinear(double linear, const suite::PngLight& light) {
  if (light.srgb || light.gamma == 0) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  }
  return std::pow(linear, light.gamma / 100000.0);
}

LinearMean::LinearMean(std::size_t samples, const suite::PngLight& light)
    : light_(light), toLinear_(65536), sum_(samples, 0.0) {
  for (std::size_t v = 0; v < toLinear_.size(); ++v) toLinear_[v] = ToLinear(v / 65535.0, light);
}

void LinearMean::Add(std::span<const std::uint16_t> samples) {
  for (std::size_t i = 0; i < sum_.size() && i < samples.size(); ++i) sum_[i] += toLinear_[samples[i]];
  ++added_;
}

std::vector<std::uint16_t> LinearMean::Mean(int bits) const {
  const double top = bits == 16 ? 65535.0 : 255.0;
  std::vector<std::uint16_t> mean(sum_.size());
  for (std::size_t i = 0; i < sum_.size(); ++i) {
    const double stored = FromLinear(sum_[i] / static_cast<double>(std::max<std::size_t>(added_, 1)), light_);
    mean[i] = static_cast<std::uint16_t>(std::clamp(std::round(stored * top), 0.0, top));
  }
  return mean;
}

std::string CombineSubFrames(const RenderRequest& request, const Frame& frame, const std::vector<Frame>& subFrames) {
  std::optional<LinearMean> mean;
  suite::PngLight light;
  for (const Frame& sub : subFrames) {
    const std::optional<suite::PngSamples> samples = ReadSubFrame(sub, request.width, request.height);
    if (!samples) return DecodeProblem(sub);
    if (!mean) {
      light = samples->light;
      mean.emplace(samples->rgb.size(), light);
    } else if (!(samples->light == light)) {
      return sub.shownImage + " is stored with another gamma than " + subFrames.front().shownImage;
    }
    mean->Add(samples->rgb);
  }
  if (!mean) return "no sub-frames";
  const std::vector<std::uint16_t> pixels = mean->Mean(FrameBits(request));
  const std::optional<std::string> bytes =
      request.format == ImageFormat::Png
          ? suite::EncodePng(request.width, request.height, pixels, FrameBits(request), light)
          : suite::EncodeTga(request.width, request.height, pixels, request.format == ImageFormat::TgaRle);
  if (!bytes) return "cannot encode " + frame.shownImage;
  if (!WriteWhole(frame.imagePath, *bytes)) return "cannot write " + frame.shownImage;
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
  frames_.reserve(frames.size());
  for (const Frame* frame : frames) {
    frames_.push_back(Blurred{frame, PlanSubFrames(request, *frame)});
  }
  for (std::size_t f = 0; f < frames_.size(); ++f) {
    for (const Frame& sub : frames_[f].subFrames) {
      if (!request.force && IsRendered(sub, jobRequest_, withChanged)) continue;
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
  return problem;
}

void BlurredFrames::CombineKept() {
  for (Blurred& blurred : frames_) {
    if (blurred.jobsLeft == 0 && !blurred.combined) Combine(blurred);
  }
}

void BlurredFrames::Follow(const std::string& joblog) {
  std::ifstream in(joblog, std::ios::binary);
  if (!in || !in.seekg(logRead_)) return;
  std::string text;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    logRead_ += in.gcount();
  }
  logPartial_ += text;
  std::size_t start = 0;
  for (std::size_t end; (end = logPartial_.find('\n', start)) != std::string::npos; start = end + 1) {
    // Seq, Host, Starttime, JobRuntime, Send, Receive, Exitval, Signal, Command;
    // the first line names the columns.
    std::istringstream fields(logPartial_.substr(start, end - start));
    std::string field[8];
    bool whole = true;
    for (std::string& value : field) whole = whole && static_cast<bool>(std::getline(fields, value, '\t'));
    if (!whole || field[6] != "0" || field[7] != "0") continue;
    char* after = nullptr;
    const unsigned long sequence = std::strtoul(field[0].c_str(), &after, 10);
    if (after == field[0].c_str() || *after != '\0' || sequence == 0 || sequence > jobs_.size()) continue;
    if (jobDone_[sequence - 1]) continue;
    jobDone_[sequence - 1] = true;
    Blurred& blurred = frames_[jobFrame_[sequence - 1]];
    if (--blurred.jobsLeft == 0) Combine(blurred);
  }
  logPartial_.erase(0, start);
}

bool BlurredFrames::Combined(const Frame& job) const {
  const auto found = frameOfJob_.find(&job);
  return found != frameOfJob_.end() && frames_[jobFrame_[found->second]].combined;
}

std::vector<std::string> BlurredFrames::CombineRest() {
  std::vector<std::string> problems;
  for (Blurred& blurred : frames_) {
    if (blurred.combined) continue;
    const bool complete = std::all_of(blurred.subFrames.begin(), blurred.subFrames.end(), [&](const Frame& sub) {
      return IsCompleteImage(sub.imagePath, ImageFormat::Png, request_.width, request_.height);
    });
    if (!complete) continue;
    const std::string problem = Combine(blurred);
    if (!problem.empty())
      problems.push_back(blurred.frame->shownFrame + ": its sub-frames were not combined: " + problem);
  }
  return problems;
}

std::size_t BlurredFrames::CombinedCount() const {
  return static_cast<std::size_t>(
      std::count_if(frames_.begin(), frames_.end(), [](const Blurred& blurred) { return blurred.combined; }));
}

}  // namespace reelrender
