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
  const fs::path folder = fs::canonical(fs::absolute(given, error).parent_path(), error);
  if (error) {
    problem = "cannot find the folder of " + name;
    return std::nullopt;
  }
  return folder / given.filename();
}

// Whether POV-Ray 3.7's option reader passes `name` inside +I"..." and +O"...":
// printable ASCII but for the double quote and the backslash.
bool povray_can_name(const std::string& name) {
  for (unsigned char c : name) {
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

// The deepest folder both paths lie in.
fs::path shared_folder(const fs::path& a, const fs::path& b) {
  fs::path shared;
  auto i = a.begin();
  auto j = b.begin();
  for (; i != a.end() && j != b.end() && *i == *j; ++i, ++j) shared /= *i;
  return shared;
}

std::string below(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  return relative.empty() || relative == "." ? std::string(".") : "./" + relative.string();
}

// `name` with its extension replaced: "out/ball000001.pov" -> "out/ball000001.png".
std::string with_extension(const std::string& name, const std::string& extension) {
  return fs::path(name).replace_extension(extension).string();
}

std::optional<fs::file_time_type> changed_at(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  return time;
}

}  // namespace

PlanResult plan_frames(const RenderRequest& request) {
  PlanResult result;
  FramePlan plan;
  const std::string extension = image_extension(request.format);
  std::set<fs::path> scenes_seen;
  std::map<fs::path, std::string> image_owner;
  std::optional<fs::path> root;
  const auto widen_root = [&root](const fs::path& folder) {
    root = root ? shared_folder(*root, folder) : folder;
  };
  for (const std::string& scene : request.scenes) {
    const std::optional<fs::path> scene_path = locate(scene, result.problem);
    if (!scene_path) return result;
    if (!scenes_seen.insert(*scene_path).second) continue;
    // Frame K of a clock animation is named as POV-Ray names it, from the
    // scene's stem and K; a series frame from the scene's stem alone.
    const auto add_frame = [&](std::optional<std::uint32_t> clock_frame) -> bool {
      Frame frame;
      frame.scene = scene;
      frame.scene_path = *scene_path;
      frame.scene_name = scene_path->filename().string();
      frame.shown_frame = scene;
      frame.image_name = fs::path(frame.scene_name).replace_extension(extension).string();
      frame.temp_stem = "." + fs::path(frame.scene_name).stem().string() + ".part";
      if (clock_frame) {
        const std::string number = clock_frame_number(*clock_frame, request.animation->last);
        frame.clock_frame = clock_frame;
        frame.shown_frame += ", frame " + std::to_string(*clock_frame);
        frame.povray_output = frame.temp_stem + extension;
        frame.temp_stem += number;
        frame.image_name = fs::path(frame.scene_name).stem().string() + number + extension;
      }
      frame.temp_name = frame.temp_stem + extension;
      if (!povray_can_name(frame.scene_name) || !povray_can_name(frame.image_name)) {
        result.problem = "POV-Ray cannot take the name " + scene +
                         " on its command line (a double quote, a backslash or a character outside "
                         "ASCII); rename it";
        return false;
      }
      const fs::path folder = scene_path->parent_path();
      frame.image_path = folder / frame.image_name;
      frame.temp_path = folder / frame.temp_name;
      frame.state_path = folder / (frame.temp_stem + ".pov-state");
      // A series frame's names come from the scene's, an animation frame's
      // from its image's.
      const std::string& named_from = clock_frame ? frame.image_name : frame.scene_name;
      const std::string shown_from =
          clock_frame ? fs::path(scene).replace_filename(frame.image_name).string() : scene;
      frame.log_path = folder / fs::path(named_from).replace_extension(".log");
      frame.spare_log_path = folder / fs::path(named_from).replace_extension(".reelrender.log");
      frame.shown_image = with_extension(shown_from, extension);
      frame.shown_log = with_extension(shown_from, ".log");
      frame.shown_spare_log = with_extension(shown_from, ".reelrender.log");
      if (frame.image_path == frame.scene_path || frame.log_path == frame.scene_path) {
        result.problem = "the image or log of " + scene + " would overwrite the scene";
        return false;
      }
      const auto [owner, added] = image_owner.emplace(frame.image_path, scene);
      if (!added) {
        result.problem = owner->second + " and " + scene + " would both render into " + frame.shown_image;
        return false;
      }
      widen_root(folder);
      plan.frames.push_back(std::move(frame));
      return true;
    };
    if (!request.animation) {
      if (!add_frame(std::nullopt)) return result;
      continue;
    }
    for (std::uint64_t k = request.animation->first; k <= request.animation->last; ++k) {
      if (!add_frame(static_cast<std::uint32_t>(k))) return result;
    }
  }
  for (const std::string& with : request.with_files) {
    const std::optional<fs::path> with_path = locate(with, result.problem);
    if (!with_path) return result;
    widen_root(with_path->parent_path());
    plan.with_paths.push_back(*with_path);
  }
  plan.root = *root;
  for (Frame& frame : plan.frames) {
    frame.relative_scene = below(frame.scene_path, plan.root);
    frame.relative_image = below(frame.image_path, plan.root);
    frame.relative_folder = below(frame.scene_path.parent_path(), plan.root);
  }
  for (const fs::path& with_path : plan.with_paths) plan.relative_with.push_back(below(with_path, plan.root));
  result.plan = std::move(plan);
  return result;
}

std::string clock_frame_number(std::uint32_t frame, std::uint32_t last) {
  std::string number = std::to_string(frame);
  const std::size_t digits = std::to_string(last).size();
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  return number;
}

std::optional<fs::file_time_type> with_files_changed_at(const FramePlan& plan) {
  fs::file_time_type newest = fs::file_time_type::min();
  for (const fs::path& with_path : plan.with_paths) {
    const std::optional<fs::file_time_type> time = changed_at(with_path);
    if (!time) return std::nullopt;
    newest = std::max(newest, *time);
  }
  return newest;
}

bool is_rendered(const Frame& frame, const RenderRequest& request, std::optional<fs::file_time_type> with_changed) {
  if (!is_complete_image(frame.image_path, request.format, request.width, request.height)) return false;
  const std::optional<fs::file_time_type> image_time = changed_at(frame.image_path);
  if (!image_time || !with_changed || !(*with_changed < *image_time)) return false;
  const std::optional<fs::file_time_type> scene_time = changed_at(frame.scene_path);
  return scene_time && *scene_time < *image_time;
}

std::string movie_series_problem(const FramePlan& plan, ImageFormat format) {
  if (plan.frames.empty()) return {};
  // reeljoin takes FIRST without its extension as the first name of the series.
  const std::string extension = image_extension(format);
  std::string series = plan.frames.front().shown_image;
  series.resize(series.size() - extension.size());
  for (std::size_t k = 1; k < plan.frames.size(); ++k) {
    suite::NextSeriesName(series);
    const std::string name = series + extension;
    const Frame& frame = plan.frames[k];
    std::error_code error;
    if (name != frame.shown_image && !fs::equivalent(name, frame.image_path, error)) {
      return "the images are not one numbered series: after " + plan.frames[k - 1].shown_image + " reeljoin takes " +
             name + ", not " + frame.shown_image;
    }
  }
  return {};
}

}  // namespace reelrender
