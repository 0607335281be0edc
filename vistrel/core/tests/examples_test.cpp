// vistrel over the example scenes POV-Ray ships: scenes nobody here wrote.
//
// For every example scene with a camera that POV-Ray renders quickly, a move
// of two frames whose stop is its start (location, look_at and, where the
// scene has the marker, cam_angle) is written. Each frame must parse and
// render in POV-Ray, still declare every #declare name of the original, and
// render the same picture as the original. A scene vistrel refuses, with its
// reason, is no failure: refusing before writing is the sound answer to a
// camera it cannot move, but at most 5 % of the scenes with a camera of
// their own may be refused (one whose camera is in an include file is
// refused naming that file, and counted apart).
//
// Prints one line per failure and the counts. Skips without POV-Ray or the
// examples (Debian's povray-examples). VISTREL_EXAMPLES_JOBS sets the number
// of scenes checked at once (default 4).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "suite/testing/child_process.h"
#include "suite/testing/test_files.h"
#include "vistrel/keyword_search.h"
#include "vistrel/scene.h"
#include "vistrel/series.h"
#include "vistrel/state.h"
#include "vistrel/window.h"

namespace vistrel {
namespace {

namespace fs = std::filesystem;
using suite::test_files::ReadFile;

const fs::path kExamples = "/usr/share/povray-3.7/scenes";
// One render, small, on one thread so radiosity and photons give the same
// picture every time. An original that takes longer than kRenderSeconds is
// not quick and left out; its frames, which take as long, get kFrameSeconds,
// so only a frame that hangs fails however busy the machine is.
constexpr const char* kRenderSeconds = "8";
constexpr const char* kFrameSeconds = "120";

// SCENE rendered to STEM.tga in its folder at 16 x 12, POV-Ray's output in
// STEM.log. Returns 0 when POV-Ray ends within `seconds` and reports no
// parse error, 124 when it took longer, another status otherwise.
int Render(const fs::path& folder, const std::string& scene, const std::string& stem, const char* seconds) {
  const suite::test_process::CommandResult run =
      suite::test_process::RunCommand("cd '" + folder.string() + "' && timeout " + seconds + " povray +I" + scene +
                                      " +O" + stem + ".tga +W16 +H12 -D +FT +WT1 -GD -GR -GS");
  std::ofstream(folder / (stem + ".log"), std::ios::binary) << run.output;
  if (run.status == 0 && run.output.find("Parse Error") != std::string::npos) return 1;
  return run.status;
}

// The pixels of an uncompressed TGA, without the header and the footer
// (which holds the time of the render).
std::string TgaPixels(const fs::path& path) {
  const std::string bytes = ReadFile(path);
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
  std::istringstream lines(ReadFile(log));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("rror") != std::string::npos) return FirstLine(line);
  }
  return "no error line";
}

struct Outcome {
  std::string word;  // ok, broken, lost, changed, refused, included, slow, unrendered, none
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
  if (!FindKeyword(state.scene.lowerText, kLocationKeyword)) {
    // A camera in an include file is refused on Open, naming that file.
    for (std::string message : messages) {
      std::replace(message.begin(), message.end(), '\n', ' ');
      if (message.find("include file") != std::string::npos) return {"included", message};
    }
    return {"none", ""};
  }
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
  if (const int status = Render(folder, "original.pov", "original", kRenderSeconds); status != 0) {
    // POV-Ray cannot render some scenes on their own: they need an .ini
    // file, an input that is not there, or they fail.
    return {status == 124 ? "slow" : "unrendered", ""};
  }
  const std::string frame = ReadFile(folder / "f000000.pov");
  if (ReadFile(folder / "f000001.pov") != frame) return {"changed", "the two frames differ"};
  if (Render(folder, "f000000.pov", "frame", kFrameSeconds) != 0) return {"broken", ErrorLine(folder / "frame.log")};
  std::string lost;
  const std::set<std::string> kept = Declared(frame);
  for (const std::string& name : Declared(ReadFile(folder / "original.pov"))) {
    if (!kept.count(name)) lost += name + " ";
  }
  if (!lost.empty()) return {"lost", lost};
  if (TgaPixels(folder / "frame.tga") != TgaPixels(folder / "original.tga")) return {"changed", ""};
  return {"ok", ""};
}

TEST(ExampleScenes, EveryMoveOfAnExampleCameraParsesKeepsItsNamesAndRendersLikeTheOriginal) {
  if (!suite::test_process::OnPath("povray"))
    GTEST_SKIP() << "povray is not installed (scripts/install-deps installs it)";
  if (!suite::test_process::OnPath("timeout")) GTEST_SKIP() << "timeout (coreutils) is not installed";
  if (!fs::is_directory(kExamples)) {
    GTEST_SKIP() << "no example scenes in " << kExamples << " (the package povray-examples)";
  }
  std::vector<fs::path> scenes;
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(kExamples, fs::directory_options::follow_directory_symlink)) {
    if (entry.path().extension() == ".pov") scenes.push_back(entry.path());
  }
  std::sort(scenes.begin(), scenes.end());

  // POV-Ray writes where the scene is, which is the work folder.
  const suite::test_files::TempDir workFolder;
  const fs::path& work = workFolder.path();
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

  std::map<std::string, std::size_t> counts;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const Outcome& outcome = outcomes[i];
    ++counts[outcome.word];
    const std::string line = fs::relative(scenes[i], kExamples).string() + " " + outcome.word + ": " + outcome.detail;
    if (outcome.word == "broken" || outcome.word == "lost" || outcome.word == "changed") {
      ADD_FAILURE() << line;
    } else if (outcome.word == "refused" || outcome.word == "included") {
      std::cout << "REFUSED: " << line << "\n";
    }
  }
  std::cout << "example scenes: " << scenes.size() << "; not rendered within " << kRenderSeconds
            << "s at 16x12: " << counts["slow"] << "; not rendered by POV-Ray alone: " << counts["unrendered"]
            << "; without a camera location: " << counts["none"]
            << "; refused for a camera in an include file: " << counts["included"] << "\n"
            << "moves with stop = start: " << counts["ok"] << " parse, keep every name and render like the original"
            << " (broken " << counts["broken"] << ", lost names " << counts["lost"] << ", changed picture "
            << counts["changed"] << ", refused " << counts["refused"] << ")\n";
  // Of the scenes with a camera of their own, at most one in twenty is refused.
  const std::size_t withCamera = scenes.size() - counts["none"] - counts["included"];
  EXPECT_LE(counts["refused"] * 20, withCamera) << counts["refused"] << " of " << withCamera << " refused";
}

}  // namespace
}  // namespace vistrel
