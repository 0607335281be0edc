#pragma once

// A stand-in for POV-Ray, put first on PATH as `povray` for as long as it
// lives: it logs each run (its process id, working folder and arguments) as a
// line of `Log()`, keeps a copy of the scene it was given, and then does what
// the mode set before the run asks: copies the picture of SetPicture to its +O file, fails
// with POV-Ray's kind of messages (its error wrapped onto a second line, as
// POV-Ray wraps at 80 columns), or sleeps until it is ended. Scenes whose
// path matches the shell pattern of SetFailScenes or SetSleepScenes fail or
// sleep whatever the mode. Shared by the programs' window tests and the
// animation preview's.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "suite/testing/test_files.h"

namespace suite::test_qt {

inline constexpr const char* kStandInScript = R"(#!/bin/sh
echo "$$ $PWD $*" >> "$STANDIN_FOLDER/log"
out=
scene=
for argument; do
  case $argument in
    +O*) out=${argument#+O} ;;
    +I*) scene=${argument#+I} ;;
  esac
done
cp "$scene" "$STANDIN_FOLDER/scene.pov"
mode=$STANDIN_MODE
[ -n "${STANDIN_FAIL_SCENES:-}" ] && case $scene in $STANDIN_FAIL_SCENES) mode=fail ;; esac
[ -n "${STANDIN_SLEEP_SCENES:-}" ] && case $scene in $STANDIN_SLEEP_SCENES) mode=sleep ;; esac
case $mode in
  fail)
    echo "Persistence of Vision(tm) Ray Tracer Version 3.7 stand-in"
    echo "File '$scene' line 2: Parse Error: Expected 'object or directive', undeclared identifier" >&2
    echo " 'Pilar' found instead" >&2
    echo "==== [Parsing...] ==========================================================" >&2
    echo "Fatal error in parser: Cannot parse input." >&2
    echo "Render failed" >&2
    exit 1 ;;
  sleep)
    exec sleep 300 ;;
esac
cp "$STANDIN_FOLDER/picture.png" "$out"
)";

enum class StandInMode { Picture, Fail, Sleep };

class StandInRenderer {
 public:
  StandInRenderer() : savedPath_(qgetenv("PATH")) {
    const std::filesystem::path script = Folder() / "bin" / "povray";
    std::filesystem::create_directories(script.parent_path());
    suite::test_files::WriteFile(script, kStandInScript);
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    qputenv("PATH", QByteArray::fromStdString((Folder() / "bin").string()) + ':' + savedPath_);
    qputenv("STANDIN_FOLDER", QByteArray::fromStdString(Folder().string()));
    SetPicture(QColor(0x20, 0x80, 0xc0));
    SetMode(StandInMode::Picture);
  }
  ~StandInRenderer() {
    qputenv("PATH", savedPath_);
    qunsetenv("STANDIN_MODE");
    qunsetenv("STANDIN_FAIL_SCENES");
    qunsetenv("STANDIN_SLEEP_SCENES");
  }
  StandInRenderer(const StandInRenderer&) = delete;
  StandInRenderer& operator=(const StandInRenderer&) = delete;

  const std::filesystem::path& Folder() const { return folder_.path(); }

  // The picture of every later run that writes one: a single colour.
  void SetPicture(const QColor& colour) {
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(QString::fromStdString((Folder() / "picture.png").string()), "PNG"));
  }
  void SetMode(StandInMode mode) {
    static const char* const kModes[] = {"picture", "fail", "sleep"};
    qputenv("STANDIN_MODE", kModes[static_cast<int>(mode)]);
  }

  // Scenes whose path matches the shell pattern fail (or sleep) in every
  // later run, whatever the mode; "" for none.
  void SetFailScenes(const QString& pattern) { qputenv("STANDIN_FAIL_SCENES", pattern.toLocal8Bit()); }
  void SetSleepScenes(const QString& pattern) { qputenv("STANDIN_SLEEP_SCENES", pattern.toLocal8Bit()); }

  // One line per run so far: "PID FOLDER ARGUMENTS".
  std::string Log() const {
    return std::filesystem::exists(Folder() / "log") ? suite::test_files::ReadFile(Folder() / "log") : std::string();
  }
  // The scene text of the latest run.
  std::string Scene() const { return suite::test_files::ReadFile(Folder() / "scene.pov"); }

 private:
  suite::test_files::TempDir folder_;
  QByteArray savedPath_;
};

}  // namespace suite::test_qt
