// vistrel over the example scenes POV-Ray ships: scenes nobody here wrote.
//
// For every example scene with a camera that POV-Ray renders quickly, a move
// of two frames whose stop is its start (location, look_at and, where the
// scene has the marker, cam_angle) is written. Each frame must parse and
// render in POV-Ray, still declare every #declare name of the original, and
// render the same picture as the original. A scene vistrel refuses, with its
// reason, is no failure: refusing before writing is the sound answer to a
// camera it cannot move.
//
// Prints one line per failure and the counts. Skips without POV-Ray or the
// examples (Debian's povray-examples). VISTREL_EXAMPLES_JOBS sets the number
// of scenes checked at once (default 4).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "camera_window_recorder.h"
#include "vistrel/keyword_search.h"
#include "vistrel/scene.h"
#include "vistrel/series.h"
#include "vistrel/state.h"
#include "vistrel/window.h"

extern char** environ;

namespace vistrel {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = "/usr/share/povray-3.7/scenes";
// One render, small, on one thread so radiosity and photons give the same
// picture every time; a scene that takes longer than this is not quick.
constexpr const char* kRenderSeconds = "10";

bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

// Runs argv in `folder` with standard output and error into `log`; true
// when it ends with status 0.
bool Run(const std::vector<std::string>& args, const fs::path& folder, const fs::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// SCENE rendered to STEM.tga in its folder at 16 x 12; true when POV-Ray
// ends well within the time and reports no parse error.
bool Render(const fs::path& folder, const std::string& scene, const std::string& stem) {
  const bool done = Run({"timeout", kRenderSeconds, "povray", "+I" + scene, "+O" + stem + ".tga", "+W16", "+H12",
                         "-D", "+FT", "+WT1", "-GD", "-GR", "-GS"},
                        folder, folder / (stem + ".log"));
  return done && ReadAll(folder / (stem + ".log")).find("Parse Error") == std::string::npos;
}

// The pixels of an uncompressed TGA, without the header and the footer
// (which holds the time of the render).
std::string TgaPixels(const fs::path& path) {
  const std::string bytes = ReadAll(path);
  if (bytes.size() < 18) return {};
  const auto byte = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])); };
  const std::size_t start = 18 + byte(0);
  const std::size_t size = (byte(12) | byte(13) << 8) * (byte(14) | byte(15) << 8) * (byte(16) / 8);
  return bytes.size() < start + size ? std::string() : bytes.substr(start, size);
}

// Every name that follows a #declare, once each.
std::set<std::string> Declared(const std::string& text) {
  std::set<std::string> names;
  const std::string lower = LowercaseText(text);
  for (std::size_t at = lower.find("#declare"); at != std::string::npos; at = lower.find("#declare", at + 1)) {
    std::size_t i = at + 8;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t first = i;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
    if (i > first) names.insert(text.substr(first, i - first));
  }
  return names;
}

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  return line.size() > 120 ? line.substr(0, 120) : line;
}

// The first line of the log that tells of an error.
std::string ErrorLine(const fs::path& log) {
  std::istringstream lines(ReadAll(log));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("rror") != std::string::npos) return FirstLine(line);
  }
  return "no error line";
}

struct Outcome {
  std::string word;  // ok, broken, lost, changed, refused, slow, none
  std::string detail;
};

// One scene, checked in its own folder below `work`.
Outcome CheckScene(const fs::path& scene, const fs::path& work) {
  std::string id = fs::relative(scene, kExamples).string();
  std::replace(id.begin(), id.end(), '/', '_');
  const fs::path folder = work / fs::path(id).stem();
  fs::create_directory(folder);
  // The scene's folder as links (its include files, images, data), the scene a copy.
  for (const fs::directory_entry& entry : fs::directory_iterator(scene.parent_path())) {
    if (entry.path().filename() != scene.filename()) {
      std::error_code ignored;
      fs::create_symlink(entry.path(), folder / entry.path().filename(), ignored);
    }
  }
  fs::copy_file(scene, folder / "original.pov");

  CameraState state;
  std::vector<std::string> messages;
  HeadlessWindow window(state, [&](const std::string& text, const std::string& title, MessageKind) {
    messages.push_back(title + ": " + text);
    return true;
  });
  LoadScene(state, window, (folder / "original.pov").string());
  if (!FindKeyword(state.scene.lowerText, kLocationKeyword)) return {"none", ""};
  for (auto [start, field, accepted] :
       {std::tuple{&CameraScene::startLocation, &CameraFields::stopLocation, &CameraState::acceptedStopLocation},
        std::tuple{&CameraScene::startLookAt, &CameraFields::stopLookAt, &CameraState::acceptedStopLookAt},
        std::tuple{&CameraScene::startAngle, &CameraFields::angleStop, &CameraState::acceptedStopAngle}}) {
    state.fields.*field = state.*accepted = state.scene.*start;
  }
  state.fields.frameCount = "2";
  state.fields.seriesPrefix = (folder / "f").string();
  const bool written = WriteSeries(state, window);
  if (!written) {
    std::string reasons;
    for (std::string message : messages) {
      std::replace(message.begin(), message.end(), '\n', ' ');
      reasons += message + " | ";
    }
    return {"refused", reasons};
  }
  if (!Render(folder, "original.pov", "original")) return {"slow", ""};
  const std::string frame = ReadAll(folder / "f000000.pov");
  if (ReadAll(folder / "f000001.pov") != frame) return {"changed", "the two frames differ"};
  if (!Render(folder, "f000000.pov", "frame")) return {"broken", ErrorLine(folder / "frame.log")};
  std::string lost;
  const std::set<std::string> kept = Declared(frame);
  for (const std::string& name : Declared(ReadAll(folder / "original.pov"))) {
    if (!kept.count(name)) lost += name + " ";
  }
  if (!lost.empty()) return {"lost", lost};
  if (TgaPixels(folder / "frame.tga") != TgaPixels(folder / "original.tga")) return {"changed", ""};
  return {"ok", ""};
}

TEST(ExampleScenes, EveryMoveOfAnExampleCameraParsesKeepsItsNamesAndRendersLikeTheOriginal) {
  if (!OnPath("povray")) GTEST_SKIP() << "povray is not installed (scripts/install-deps installs it)";
  if (!OnPath("timeout")) GTEST_SKIP() << "timeout (coreutils) is not installed";
  if (!fs::is_directory(kExamples)) {
    GTEST_SKIP() << "no example scenes in " << kExamples << " (the package povray-examples)";
  }
  std::vector<fs::path> scenes;
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(kExamples, fs::directory_options::follow_directory_symlink)) {
    if (entry.path().extension() == ".pov") scenes.push_back(entry.path());
  }
  std::sort(scenes.begin(), scenes.end());

  // POV-Ray may write only below /tmp or the scene's own folder.
  std::string pattern = "/tmp/vistrel-examples.XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path work = pattern;
  const char* jobsText = std::getenv("VISTREL_EXAMPLES_JOBS");
  const unsigned jobs = std::max(1, jobsText ? std::atoi(jobsText) : 4);

  std::vector<Outcome> outcomes(scenes.size());
  std::atomic<std::size_t> next = 0;
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      for (std::size_t i; (i = next++) < scenes.size();) outcomes[i] = CheckScene(scenes[i], work);
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::error_code ignored;
  fs::remove_all(work, ignored);

  std::map<std::string, std::size_t> counts;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const Outcome& outcome = outcomes[i];
    ++counts[outcome.word];
    const std::string line = fs::relative(scenes[i], kExamples).string() + " " + outcome.word + ": " + outcome.detail;
    if (outcome.word == "broken" || outcome.word == "lost" || outcome.word == "changed") {
      ADD_FAILURE() << line;
    } else if (outcome.word == "refused") {
      std::cout << "REFUSED: " << line << "\n";
    }
  }
  std::cout << "example scenes: " << scenes.size() << "; without a camera location: " << counts["none"]
            << "; not rendered within " << kRenderSeconds << "s at 16x12: " << counts["slow"] << "\n"
            << "moves with stop = start: " << counts["ok"] << " parse, keep every name and render like the original"
            << " (broken " << counts["broken"] << ", lost names " << counts["lost"] << ", changed picture "
            << counts["changed"] << ", refused " << counts["refused"] << ")\n";
}

}  // namespace
}  // namespace vistrel
