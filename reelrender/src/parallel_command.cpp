#include "reelrender/parallel_command.h"

#include <string_view>

#include "reelrender/job_count.h"

namespace reelrender {

namespace {

const char* format_option(ImageFormat format) {
  switch (format) {
    case ImageFormat::tga:
      return "+FT";
    case ImageFormat::tga_rle:
      return "+FC";
    case ImageFormat::png:
      break;
  }
  return "+FN";
}

std::string nul_terminated(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) {
    text += value;
    text += '\0';
  }
  return text;
}

}  // namespace

std::string frame_script(const RenderRequest& request) {
  // One line without braces or single quotes: it is single-quoted on
  // parallel's command line, and parallel reads braces as replacement strings.
  // A clock animation's frame names POV-Ray's output without its number
  // ($6), which POV-Ray adds to make the temporary name.
  const bool clock = request.animation.has_value();
  std::string script =
      "exec 2>&1; root=$1; folder=$2; scene=$3; image=$4; temp=$5" +
      std::string(image_extension(request.format)) + "; state=$5.pov-state; " +
      (clock ? "output=$6; shift 6; " : "shift 5; ") +
      "if [ \"$PARALLEL_SSHLOGIN\" = : ]; then cd \"$root\" || exit 1; fi; "
      "cd \"$folder\" || exit 1; "
      "povray \"+I\\\"$scene\\\"\" \"+O\\\"" + (clock ? "$output" : "$temp") + "\\\"\"";
  script += " +W" + std::to_string(request.width) + " +H" + std::to_string(request.height) + " -D " +
            format_option(request.format);
  if (request.antialias) script += " +A0.3";
  script +=
      " \"$@\"; status=$?; "
      "if [ $status -eq 0 ]; then "
      "if [ -s \"$temp\" ] && mv -f -- \"$temp\" \"$image\"; then exit 0; fi; "
      "echo \"reelrender: POV-Ray left no image $temp\"; status=1; fi; "
      "rm -f -- \"$temp\" \"$state\"; exit $status";
  return script;
}

ParallelRun parallel_run(const RenderRequest& request, const FramePlan& plan, const std::vector<const Frame*>& frames,
                         const std::string& scratch) {
  ParallelRun run;
  run.joblog = scratch + "/joblog";
  run.results = scratch + "/results";
  std::vector<std::string>& argv = run.argv;
  argv = {"parallel", "--will-cite", "--null", "--link"};

  // The input sources, numbered as parallel numbers them.
  int source = 0;
  const auto add_source = [&](const std::string& name, const std::vector<std::string>& values) {
    const std::string path = scratch + "/" + name;
    run.input_files.emplace_back(path, nul_terminated(values));
    argv.insert(argv.end(), {"--arg-file", path});
    return "{" + std::to_string(++source) + "}";
  };
  std::vector<std::string> scenes, images, folders, scene_names, image_names, temp_stems;
  for (const Frame* frame : frames) {
    scenes.push_back(frame->relative_scene);
    images.push_back(frame->relative_image);
    folders.push_back(frame->relative_folder);
    scene_names.push_back(frame->scene_name);
    image_names.push_back(frame->image_name);
    temp_stems.push_back(frame->temp_stem);
  }
  const std::string scene = add_source("scenes", scenes);
  const std::string image = add_source("images", images);
  std::vector<std::string> job_arguments = {
      add_source("root", {plan.root.string()}), add_source("folders", folders),
      add_source("scene-names", scene_names), add_source("image-names", image_names),
      add_source("temp-stems", temp_stems)};
  if (request.animation) {
    // POV-Ray's animation options, the same for every frame but the subset
    // of one frame, before the user's options.
    const ClockAnimation& animation = *request.animation;
    std::vector<std::string> outputs, first_subset, last_subset;
    for (const Frame* frame : frames) {
      outputs.push_back(frame->povray_output);
      first_subset.push_back("+SF" + std::to_string(frame->clock_frame.value_or(0)));
      last_subset.push_back("+EF" + std::to_string(frame->clock_frame.value_or(0)));
    }
    job_arguments.push_back(add_source("outputs", outputs));
    job_arguments.push_back(add_source("first-frame", {"+KFI" + std::to_string(animation.first)}));
    job_arguments.push_back(add_source("final-frame", {"+KFF" + std::to_string(animation.last)}));
    job_arguments.push_back(add_source("initial-clock", {"+KI" + animation.initial_clock}));
    job_arguments.push_back(add_source("final-clock", {"+KF" + animation.final_clock}));
    if (animation.cyclic) job_arguments.push_back(add_source("cyclic", {"+KC"}));
    job_arguments.push_back(add_source("subset-first", first_subset));
    job_arguments.push_back(add_source("subset-last", last_subset));
  }
  std::vector<std::string> with_sources;
  for (std::size_t i = 0; i < plan.relative_with.size(); ++i) {
    with_sources.push_back(add_source("with-" + std::to_string(i + 1), {plan.relative_with[i]}));
  }
  std::vector<std::string> option_sources;
  for (std::size_t i = 0; i < request.povray_options.size(); ++i) {
    option_sources.push_back(add_source("option-" + std::to_string(i + 1), {request.povray_options[i]}));
  }

  argv.insert(argv.end(), {"--joblog", run.joblog, "--results", run.results + "/{#}/", "--retries", "2"});
  if (request.timeout_seconds) argv.insert(argv.end(), {"--timeout", std::to_string(*request.timeout_seconds)});
  if (request.jobs) {
    argv.insert(argv.end(), {"--jobs", std::to_string(*request.jobs)});
  } else if (!request.hosts_file.empty()) {
    // Each machine by its own cores (or the count its line gives), as
    // job_count.h chooses for this one.
    argv.insert(argv.end(), {"--jobs", std::to_string(100 * kRunsPerCore) + "%"});
  }
  if (!request.hosts_file.empty()) {
    argv.insert(argv.end(), {"--sshloginfile", request.hosts_file, "--workdir", "...", "--transferfile", scene});
    for (const std::string& with : with_sources) argv.insert(argv.end(), {"--transferfile", with});
    // A failed frame has no image to send back; rsync need not say so.
    // -L: a scene or --with file that is a symbolic link is sent as the file
    // it leads to, which the other machine has not.
    argv.insert(argv.end(), {"--return", image, "--cleanup", "--rsync-opts", "-rLDzR --ignore-missing-args"});
  }

  argv.insert(argv.end(), {"sh", "-c", "'" + frame_script(request) + "'", "sh"});
  argv.insert(argv.end(), job_arguments.begin(), job_arguments.end());
  argv.insert(argv.end(), option_sources.begin(), option_sources.end());
  return run;
}

}  // namespace reelrender
