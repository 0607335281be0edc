#include "reelrender/parallel_command.h"

#include <string_view>

#include "reelrender/job_count.h"
#include "reelrender/run_monitor.h"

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

}  // namespace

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
  script += " +W" + std::to_string(request.width) + " +H" + std::to_string(request.height) + " -D " +
            FormatOption(request.format);
  if (request.antialias) script += " +A0.3";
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
  ParallelRun run;
  run.joblog = scratch + "/joblog";
  run.results = scratch + "/results";
  std::vector<std::string>& argv = run.argv;
  argv = {"parallel", "--will-cite", "--null", "--link"};

  // The input sources, numbered as parallel numbers them.
  int source = 0;
  const auto addSource = [&](const std::string& name, const std::vector<std::string>& values) {
    const std::string path = scratch + "/" + name;
    run.inputFiles.emplace_back(path, NulTerminated(values));
    argv.insert(argv.end(), {"--arg-file", path});
    return "{" + std::to_string(++source) + "}";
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
    // POV-Ray's animation options, the same for every frame but the subset
    // of one frame, before the user's options.
    const ClockAnimation& animation = *request.animation;
    std::vector<std::string> outputs, first_subset, last_subset;
    for (const Frame* frame : frames) {
      outputs.push_back(frame->povrayOutput);
      first_subset.push_back("+SF" + std::to_string(frame->clockFrame.value_or(0)));
      last_subset.push_back("+EF" + std::to_string(frame->clockFrame.value_or(0)));
    }
    jobArguments.push_back(addSource("outputs", outputs));
    jobArguments.push_back(addSource("first-frame", {"+KFI" + std::to_string(animation.first)}));
    jobArguments.push_back(addSource("final-frame", {"+KFF" + std::to_string(animation.last)}));
    if (request.motionBlur) {
      // Each sub-frame's clocks are its own (motion_blur.h).
      std::vector<std::string> initial_clocks, final_clocks;
      for (const Frame* frame : frames) {
        initial_clocks.push_back("+KI" + frame->initialClock);
        final_clocks.push_back("+KF" + frame->finalClock);
      }
      jobArguments.push_back(addSource("initial-clock", initial_clocks));
      jobArguments.push_back(addSource("final-clock", final_clocks));
    } else {
      jobArguments.push_back(addSource("initial-clock", {"+KI" + animation.initialClock}));
      jobArguments.push_back(addSource("final-clock", {"+KF" + animation.finalClock}));
    }
    if (animation.cyclic) jobArguments.push_back(addSource("cyclic", {"+KC"}));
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
    // job_count.h chooses for this one.
    argv.insert(argv.end(), {"--jobs", std::to_string(100 * kRunsPerCore) + "%"});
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
  return run;
}

}  // namespace reelrender
