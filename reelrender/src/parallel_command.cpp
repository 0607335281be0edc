#include "reelrender/parallel_command.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "reelrender/frame_groups.h"
#include "reelrender/frame_records.h"
#include "reelrender/run_monitor.h"
#include "suite/job_count.h"

namespace reelrender {

namespace {

const char* FormatOption(ImageFormat format) {
  switch (format) {
    case ImageFormat::Tga:
      return "+FT";
    case ImageFormat::TgaRle:
      return "+FC";
    case ImageFormat::Png:
      break;
  }
  return "+FN";
}

std::string NulTerminated(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) {
    text += value;
    text += '\0';
  }
  return text;
}

// A run of parallel begun: its job log, results and input sources, each
// added as a file of the scratch folder and answered as its replacement
// string, numbered as parallel numbers them.
class RunBuilder {
 public:
  explicit RunBuilder(const std::string& scratch) : scratch_(scratch) {
    run.joblog = scratch + "/joblog";
    run.results = scratch + "/results";
    run.argv = {"parallel", "--will-cite", "--null", "--link"};
  }
  std::string addSource(const std::string& name, const std::vector<std::string>& values) {
    const std::string path = scratch_ + "/" + name;
    run.inputFiles.emplace_back(path, NulTerminated(values));
    run.argv.insert(run.argv.end(), {"--arg-file", path});
    return "{" + std::to_string(++source_) + "}";
  }
  // POV-Ray's animation options of a clock animation's request, the same for
  // every frame but the subset of one frame and, with motion blur, each
  // sub-frame's clocks (motion_blur.h): those are an input source of a value
  // a job of `oneFrameJobs`, or, when that is null (jobs of several frames),
  // left to the frames' own fields.
  void addClockOptions(const RenderRequest& request, const std::vector<const Frame*>* oneFrameJobs,
                       std::vector<std::string>& jobArguments) {
    const ClockAnimation& animation = *request.animation;
    jobArguments.push_back(addSource("first-frame", {"+KFI" + std::to_string(animation.first)}));
    jobArguments.push_back(addSource("final-frame", {"+KFF" + std::to_string(animation.last)}));
    if (!request.motionBlur) {
      jobArguments.push_back(addSource("initial-clock", {"+KI" + animation.initialClock}));
      jobArguments.push_back(addSource("final-clock", {"+KF" + animation.finalClock}));
    } else if (oneFrameJobs != nullptr) {
      std::vector<std::string> initial_clocks, final_clocks;
      for (const Frame* frame : *oneFrameJobs) {
        initial_clocks.push_back("+KI" + frame->initialClock);
        final_clocks.push_back("+KF" + frame->finalClock);
      }
      jobArguments.push_back(addSource("initial-clock", initial_clocks));
      jobArguments.push_back(addSource("final-clock", final_clocks));
    }
    if (animation.cyclic) jobArguments.push_back(addSource("cyclic", {"+KC"}));
  }

  ParallelRun run;

 private:
  const std::string scratch_;
  int source_ = 0;
};

// POV-Ray's options of the request that every frame shares: size, format,
// antialiasing.
std::string ImageOptions(const RenderRequest& request) {
  std::string options = " +W" + std::to_string(request.width) + " +H" + std::to_string(request.height) + " -D " +
                        FormatOption(request.format);
  if (request.antialias) options += " +A0.3";
  return options;
}

// `value`'s bytes in hexadecimal: no byte of it is special to parallel or to
// a shell; the jobs' perl expression turns it back and quotes it.
std::string Hex(const std::string& value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * value.size());
  for (const unsigned char c : value) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// The fields FramesScript takes for each frame, what a clock animation adds
// and what motion blur adds to that (a sub-frame's own +KI and +KF).
constexpr int kFrameFields = 5;
constexpr int kClockFrameFields = 2;
constexpr int kBlurFrameFields = 2;
// The most bytes a frame's names may hold for jobs of several frames:
// quoted, kMostFramesPerJob such frames stay far below sh's limit.
constexpr std::size_t kMostFrameFieldBytes = 256;

// The parallel run of `groups` (frame_groups.h) of `frames`, on this machine.
ParallelRun MakeFramesRun(const RenderRequest& request, const FramePlan& plan, const std::vector<const Frame*>& frames,
                          const std::vector<std::vector<std::size_t>>& groups, const std::string& scratch) {
  RunBuilder builder(scratch);
  ParallelRun& run = builder.run;
  std::vector<std::string>& argv = run.argv;
  run.frameRecords = std::filesystem::absolute(scratch).string();
  run.groups = groups;
  run.inputFiles.emplace_back(run.frameRecords + "/" + kFrameEnds, kFrameEndsHeading);
  const auto addSource = [&](const std::string& name, const std::vector<std::string>& values) {
    return builder.addSource(name, values);
  };
  std::vector<std::string> jobArguments = {addSource("root", {plan.root.string()}),
                                           addSource("records", {run.frameRecords})};
  if (request.animation) builder.addClockOptions(request, nullptr, jobArguments);
  // One value a job: its number of frames and each frame's fields, in hex,
  // separated by spaces; the perl expression makes each a word of its own,
  // quoted by parallel as it quotes every value.
  std::vector<std::string> jobs;
  for (const std::vector<std::size_t>& group : groups) {
    std::string job = Hex(std::to_string(group.size()));
    for (const std::size_t position : group) {
      const Frame& frame = *frames[position];
      std::vector<std::string> fields = {std::to_string(position + 1), frame.relativeFolder, frame.sceneName,
                                         frame.imageName, frame.tempStem};
      if (request.animation) {
        fields.push_back(frame.povrayOutput);
        fields.push_back(std::to_string(frame.clockFrame.value_or(0)));
      }
      if (request.animation && request.motionBlur) {
        fields.push_back("+KI" + frame.initialClock);
        fields.push_back("+KF" + frame.finalClock);
      }
      for (const std::string& field : fields) job += " " + Hex(field);
    }
    jobs.push_back(std::move(job));
  }
  const std::string jobSource = addSource("jobs", jobs);
  jobArguments.push_back("{=" + jobSource.substr(1, jobSource.size() - 2) +
                         " $_=join(\" \",map{Q(pack(\"H*\",$_))}split(/ /,$_,-1));uq()=}");
  for (std::size_t i = 0; i < request.povrayOptions.size(); ++i) {
    jobArguments.push_back(addSource("option-" + std::to_string(i + 1), {request.povrayOptions[i]}));
  }
  argv.insert(argv.end(), {"--joblog", run.joblog, "--results", run.results + "/{#}/", "--retries", "2"});
  if (request.jobs) argv.insert(argv.end(), {"--jobs", std::to_string(*request.jobs)});
  argv.insert(argv.end(), {"sh", "-c", "'" + FramesScript(request) + "'", "sh"});
  argv.insert(argv.end(), jobArguments.begin(), jobArguments.end());
  return std::move(run);
}

}  // namespace

std::string FramesScript(const RenderRequest& request) {
  // One line without braces or single quotes, as FrameScript. The function
  // render drops the frames still to come from its arguments, leaving the
  // POV-Ray options; its body is an if, which needs no braces.
  const bool clock = request.animation.has_value();
  // With motion blur, each sub-frame's clocks are fields of its own.
  const bool blur = clock && request.motionBlur.has_value();
  const bool cyclic = clock && request.animation->cyclic;
  const int fields = kFrameFields + (clock ? kClockFrameFields : 0) + (blur ? kBlurFrameFields : 0);
  const int common = 2 + (clock ? (blur ? 2 : 4) + (cyclic ? 1 : 0) : 0);
  // With a report, each frame's start and end are marked on the job's
  // standard error (run_monitor.h), K counting the job's frames; its messages
  // go to its own file as without.
  const bool report = !request.reportFile.empty();
  std::string script = report ? "exec 3>&2; k=0; " : "";
  script += "root=$1; records=$2; ";
  if (clock) script += blur ? "kfi=$3; kff=$4; " : "kfi=$3; kff=$4; ki=$5; kf=$6; ";
  if (cyclic) script += "kc=$" + std::to_string(common) + "; ";
  script += "left=$" + std::to_string(common + 1) + "; shift " + std::to_string(common + 1) +
            "; if [ \"$PARALLEL_SSHLOGIN\" = : ]; then cd \"$root\" || exit 1; fi; top=$PWD; failed=0; "
            "render() if shift $(($1 + 1)); then ";
  if (request.timeoutSeconds) script += "timeout --foreground -k 1 " + std::to_string(*request.timeoutSeconds) + " ";
  script += "povray \"+I\\\"$scene\\\"\" \"+O\\\"" + std::string(clock ? "$output" : "$temp") + "\\\"\"" +
            ImageOptions(request);
  if (clock) {
    script += " \"$kfi\" \"$kff\" \"$ki\" \"$kf\"";
    if (cyclic) script += " \"$kc\"";
    script += " \"+SF$number\" \"+EF$number\"";
  }
  script +=
      " \"$@\"; fi; "
      "while [ \"$left\" -gt 0 ]; do left=$((left - 1)); " +
      std::string(report ? "k=$((k + 1)); " : "") + "index=$1; folder=$2; scene=$3; image=$4; temp=$5" +
      std::string(ImageExtension(request.format)) + "; state=$5.pov-state; " + (clock ? "output=$6; number=$7; " : "") +
      (blur ? "ki=$8; kf=$9; " : "") + "shift " + std::to_string(fields) +
      "; if [ -e \"$records/frame-$index.ok\" ]; then " + (report ? EndMarkCommand("$k", "0") : std::string()) +
      "continue; fi; " + (report ? StartMarkCommand("$k") : std::string()) +
      "status=1; "
      "if cd \"$top\" && cd \"$folder\"; then render $((left * " +
      std::to_string(fields) +
      ")) \"$@\"; status=$?; "
      "if [ $status -eq 0 ]; then "
      "if [ -s \"$temp\" ] && mv -f -- \"$temp\" \"$image\"; then : > \"$records/frame-$index.ok\"; else "
      "echo \"reelrender: POV-Ray left no image $temp\"; status=1; fi; fi; "
      "if [ $status -ne 0 ]; then rm -f -- \"$temp\" \"$state\"; fi; "
      "else status=1; fi > \"$records/frame-$index.out\" 2>&1; "
      "echo \"$index $status\" >> \"$records/" +
      std::string(kFrameEnds) + "\"; " + (report ? EndMarkCommand("$k", "$status") : std::string()) +
      "if [ $status -ne 0 ]; then failed=1; fi; done; exit $failed";
  return script;
}

std::string FrameScript(const RenderRequest& request) {
  // One line without braces or single quotes: it is single-quoted on
  // parallel's command line, and parallel reads braces as replacement strings.
  // A clock animation's frame names POV-Ray's output without its number
  // ($6), which POV-Ray adds to make the temporary name.
  const bool clock = request.animation.has_value();
  // With a report, the frame's start and end are marked on the job's
  // standard error, kept apart from the log (run_monitor.h).
  const bool report = !request.reportFile.empty();
  std::string script = (report ? "exec 3>&2 2>&1; " + StartMarkCommand("1") : std::string("exec 2>&1; ")) +
                       "root=$1; folder=$2; scene=$3; image=$4; temp=$5" + std::string(ImageExtension(request.format)) +
                       "; state=$5.pov-state; " + (clock ? "output=$6; shift 6; " : "shift 5; ") +
                       "if [ \"$PARALLEL_SSHLOGIN\" = : ]; then cd \"$root\" || exit 1; fi; "
                       "cd \"$folder\" || exit 1; "
                       "povray \"+I\\\"$scene\\\"\" \"+O\\\"" +
                       (clock ? "$output" : "$temp") + "\\\"\"";
  script += ImageOptions(request);
  script +=
      " \"$@\"; status=$?; "
      "if [ $status -eq 0 ]; then "
      "if [ -s \"$temp\" ] && mv -f -- \"$temp\" \"$image\"; then " +
      (report ? EndMarkCommand("1", "0") : std::string()) +
      "exit 0; fi; "
      "echo \"reelrender: POV-Ray left no image $temp\"; status=1; fi; "
      "rm -f -- \"$temp\" \"$state\"; " +
      (report ? EndMarkCommand("1", "$status") : std::string()) + "exit $status";
  return script;
}

ParallelRun MakeParallelRun(const RenderRequest& request, const FramePlan& plan,
                            const std::vector<const Frame*>& frames, const std::string& scratch) {
  // A job's command is one argument of sh's (at most 128 KiB): names so long
  // that a job of the most frames might not fit keep one frame a job.
  const bool shortNames = std::all_of(frames.begin(), frames.end(), [](const Frame* frame) {
    return frame->relativeFolder.size() + frame->sceneName.size() + frame->imageName.size() + frame->tempStem.size() +
               frame->povrayOutput.size() + frame->initialClock.size() + frame->finalClock.size() <=
           kMostFrameFieldBytes;
  });
  if (request.hostsFile.empty() && shortNames) {
    const std::vector<std::vector<std::size_t>> groups =
        GroupFrames(frames.size(), request.jobs.value_or(suite::UsableCores()));
    if (groups.size() < frames.size()) return MakeFramesRun(request, plan, frames, groups, scratch);
  }
  RunBuilder builder(scratch);
  ParallelRun& run = builder.run;
  std::vector<std::string>& argv = run.argv;

  // The input sources, numbered as parallel numbers them.
  const auto addSource = [&](const std::string& name, const std::vector<std::string>& values) {
    return builder.addSource(name, values);
  };
  std::vector<std::string> scenes, images, folders, scene_names, image_names, temp_stems;
  for (const Frame* frame : frames) {
    scenes.push_back(frame->relativeScene);
    images.push_back(frame->relativeImage);
    folders.push_back(frame->relativeFolder);
    scene_names.push_back(frame->sceneName);
    image_names.push_back(frame->imageName);
    temp_stems.push_back(frame->tempStem);
  }
  const std::string scene = addSource("scenes", scenes);
  const std::string image = addSource("images", images);
  std::vector<std::string> jobArguments = {addSource("root", {plan.root.string()}), addSource("folders", folders),
                                           addSource("scene-names", scene_names), addSource("image-names", image_names),
                                           addSource("temp-stems", temp_stems)};
  if (request.animation) {
    // POV-Ray's animation options before the user's options.
    std::vector<std::string> outputs, first_subset, last_subset;
    for (const Frame* frame : frames) {
      outputs.push_back(frame->povrayOutput);
      first_subset.push_back("+SF" + std::to_string(frame->clockFrame.value_or(0)));
      last_subset.push_back("+EF" + std::to_string(frame->clockFrame.value_or(0)));
    }
    jobArguments.push_back(addSource("outputs", outputs));
    builder.addClockOptions(request, &frames, jobArguments);
    jobArguments.push_back(addSource("subset-first", first_subset));
    jobArguments.push_back(addSource("subset-last", last_subset));
  }
  std::vector<std::string> withSources;
  for (std::size_t i = 0; i < plan.relativeWith.size(); ++i) {
    withSources.push_back(addSource("with-" + std::to_string(i + 1), {plan.relativeWith[i]}));
  }
  std::vector<std::string> optionSources;
  for (std::size_t i = 0; i < request.povrayOptions.size(); ++i) {
    optionSources.push_back(addSource("option-" + std::to_string(i + 1), {request.povrayOptions[i]}));
  }

  argv.insert(argv.end(), {"--joblog", run.joblog, "--results", run.results + "/{#}/", "--retries", "2"});
  if (request.timeoutSeconds) argv.insert(argv.end(), {"--timeout", std::to_string(*request.timeoutSeconds)});
  if (request.jobs) {
    argv.insert(argv.end(), {"--jobs", std::to_string(*request.jobs)});
  } else if (!request.hostsFile.empty()) {
    // Each machine by its own cores (or the count its line gives), as
    // suite/job_count.h chooses for this one.
    argv.insert(argv.end(), {"--jobs", std::to_string(100 * suite::kRunsPerCore) + "%"});
  }
  if (!request.hostsFile.empty()) {
    argv.insert(argv.end(), {"--sshloginfile", request.hostsFile, "--workdir", "...", "--transferfile", scene});
    for (const std::string& with : withSources) argv.insert(argv.end(), {"--transferfile", with});
    // A failed frame has no image to send back; rsync need not say so.
    // -L: a scene or --with file that is a symbolic link is sent as the file
    // it leads to, which the other machine has not.
    argv.insert(argv.end(), {"--return", image, "--cleanup", "--rsync-opts", "-rLDzR --ignore-missing-args"});
  }

  argv.insert(argv.end(), {"sh", "-c", "'" + FrameScript(request) + "'", "sh"});
  argv.insert(argv.end(), jobArguments.begin(), jobArguments.end());
  argv.insert(argv.end(), optionSources.begin(), optionSources.end());
  return std::move(run);
}

}  // namespace reelrender
