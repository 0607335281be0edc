// A test's own folder with a document opened from a scene in it, the way
// the window's Open makes one: the fixture of the core tests that scan a
// scene and key its variables.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/scanner.h>

#include "recording_window.h"
#include "suite/testing/test_files.h"

namespace keyvane::testing {

class SceneTest : public ::testing::Test {
 protected:
  // Writes `scene` into scene.pov in the test's folder and scans it; the
  // window calls of the scan are forgotten, its names kept.
  void Open(const std::string& scene) {
    doc.openedPath = dir / "scene.pov";
    suite::test_files::WriteFile(doc.openedPath, scene);
    ASSERT_TRUE(ScanScene(doc, doc.openedPath, window));
    window.calls.clear();
  }

  // Keys the variable `name` at `frame` to `value`; both must be accepted.
  void Key(const std::string& name, const std::string& frame, const std::string& value) {
    ASSERT_NE(FindVariable(doc, name), nullptr) << name;
    ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, name), frame, value)) << name << " " << frame;
  }

  AnimDocument doc;
  RecordingWindow window{doc};
  suite::test_files::TempDir dir;
};

}  // namespace keyvane::testing
