// The animation preview on Qt's offscreen platform with the POV-Ray stand-in
// (suite/testing/stand_in_renderer.h): what is rendered where, failed and
// pending frames, a new run and a closed window removing their folder, the
// size choice, the offer to render again and the movie saved with reeljoin.

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "suite/qt/povray_process.h"
#include "suite/qt/preview_engine.h"
#include "suite/qt/preview_player.h"
#include "suite/testing/qt_modal.h"
#include "suite/testing/stand_in_renderer.h"
#include "suite/testing/test_files.h"

namespace suite::qt {
namespace {

using suite::test_qt::StandInMode;
using suite::test_qt::StandInRenderer;
using Kind = PreviewFrameState::Kind;

constexpr int kWaitMs = 60000;  // only a run that never ends waits this long

// A writer of `count` scenes frame1.pov ... into the folder it is given,
// keeping the folder; frames are numbered from 1, describe names the frame
// and the line.
struct Writer {
  int count = 5;
  // Recorded before the writer can fail, so a test can ask whether the engine removed the folder
  // even when no series came back.
  QString folder;   // the folder of the latest call
  QString problem;  // non-empty: the writer fails with it
  // The function holds a pointer to this Writer, not a copy. A test can therefore change count or
  // problem between runs and the next call sees it, but the Writer must outlive whoever holds the
  // function.
  WriteSeries Series() {
    return [this](const QString& into, QString* why) -> std::optional<PreviewSeries> {
      folder = into;
      if (!problem.isEmpty()) {
        *why = problem;
        return std::nullopt;
      }
      // The engine has to hand over a folder with nothing in it, on a repeated run too.
      EXPECT_TRUE(QDir(into).isEmpty());
      PreviewSeries series;
      // A count of 0 returns a series without frames and no message, which leaves it to the engine
      // to report the problem.
      for (int k = 1; k <= count; ++k) {
        const QString scene = QDir(into).filePath(QStringLiteral("frame%1.pov").arg(k));
        suite::test_files::WriteFile(scene.toStdString(), "sphere { 0, 1 }\n");
        series.frames.push_back({scene});
      }
      // Frame n stands at (n - 1) / 8 s, so frame 5 is at 0.500 s, and a saved movie shows each
      // frame for 125,000 microseconds.
      series.framesPerSecond = 8;
      // The blank and the quote show whether the folder reaches the renderer as one unaltered
      // argument.
      series.libraryFolder = QStringLiteral("/the/scene's folder");
      series.describe = [](int frame, int line) {
        return QStringLiteral("frame %1's key at line %2").arg(frame).arg(line);
      };
      return series;
    };
  }
};

// An empty name counts as no folder. Tests first assert that the folder exists, so that its later
// absence proves a removal and not a folder that was never made.
bool Exists(const QString& folder) { return !folder.isEmpty() && QFileInfo::exists(folder); }

// The process ids the stand-in logged.
std::vector<pid_t> LoggedPids(const std::string& log) {
  // Each log line starts with the process id. stol stops at the blank after it, so the folder and
  // arguments that follow are ignored.
  std::vector<pid_t> pids;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) pids.push_back(static_cast<pid_t>(std::stol(line)));
  return pids;
}

// Signal 0 delivers nothing and only asks whether the process exists. A child that has ended but
// has not been waited for still exists, so a false result means it was reaped as well.
bool Alive(pid_t pid) { return ::kill(pid, 0) == 0; }

class PreviewEngineTest : public ::testing::Test {
 protected:
  StandInRenderer standIn_;
  Writer writer_;
  PreviewEngine engine_{QStringLiteral("previewtest")};
};

TEST_F(PreviewEngineTest, RendersEveryFrameSmallInAFreshTemporaryFolder) {
  // The spy is connected before Start, so that a Finished signal cannot be missed.
  QSignalSpy finished(&engine_, &PreviewEngine::Finished);
  engine_.Start(writer_.Series(), QSize(160, 120));
  ASSERT_TRUE(finished.wait(kWaitMs));
  // The folder lies directly in the temporary directory, and its name begins with the name given
  // to the engine's constructor.
  EXPECT_EQ(QFileInfo(engine_.Folder()).absolutePath(), QDir(QDir::tempPath()).absolutePath());
  EXPECT_TRUE(QFileInfo(engine_.Folder()).fileName().startsWith(QLatin1String("previewtest-preview-")));
  EXPECT_EQ(engine_.Folder(), writer_.folder);
  ASSERT_EQ(engine_.Frames().size(), 5);
  EXPECT_EQ(engine_.RenderedCount(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(engine_.Frames()[i].kind, Kind::Rendered);
    // Pictures are numbered from 0 and scenes from 1: frame1.pov becomes preview000000.png and
    // frame5.pov becomes preview000004.png.
    EXPECT_EQ(engine_.Frames()[i].picture, engine_.Folder() + QStringLiteral("/images/preview00000%1.png").arg(i));
    EXPECT_EQ(QImage(engine_.Frames()[i].picture).pixel(0, 0), qRgb(0x20, 0x80, 0xc0));
  }
  const std::string log = standIn_.Log();
  const std::string folder = engine_.Folder().toStdString();
  // A log line is the process id, the working folder and the arguments. Scene and picture are
  // named relative to that folder, while the library folder is absolute. The leading blank and the
  // closing line break pin the whole line after the id.
  EXPECT_NE(log.find(" " + folder +
                     " +Iframe1.pov +Oimages/preview000000.png +FN +W160 +H120 -A -D -P +L/the/scene's folder\n"),
            std::string::npos)
      << log;
  // One process for each frame, with none started twice.
  EXPECT_EQ(LoggedPids(log).size(), 5u);
}

TEST_F(PreviewEngineTest, AFailedFrameKeepsPovRaysFirstErrorLineItsSceneLineAndWhatMadeIt) {
  standIn_.SetFailScenes(QStringLiteral("frame3.pov"));
  QSignalSpy finished(&engine_, &PreviewEngine::Finished);
  engine_.Start(writer_.Series(), QSize(160, 120));
  ASSERT_TRUE(finished.wait(kWaitMs));
  EXPECT_EQ(engine_.RenderedCount(), 4);
  EXPECT_EQ(engine_.FailedCount(), 1);
  // Frames() counts from 0, so index 2 is frame 3.
  const PreviewFrameState& failed = engine_.Frames()[2];
  EXPECT_EQ(failed.kind, Kind::Failed);
  EXPECT_EQ(failed.errorLine,
            "File 'frame3.pov' line 2: Parse Error: Expected 'object or directive', undeclared identifier 'Pilar' "
            "found instead");
  EXPECT_EQ(failed.errorSceneLine, 2);
  // The engine passes the frame's number, counted from 1, and the scene line taken from the error
  // to the series' describe function: (3, 2) gives this text.
  EXPECT_EQ(failed.producedBy, "frame 3's key at line 2");
}

TEST(PreviewEngineLines, TheSceneLineIsTheFramesOwnOnly) {
  struct Case {
    const char* line;
    int sceneLine;
  };
  // The scene asked about is /tmp/p/frame1.pov. Its full path and its bare name both count, an
  // included file does not, and frame10.pov must not pass for frame1.pov by its beginning. 0 means
  // that no line of the scene is known.
  for (const Case& c : {Case{"File '/tmp/p/frame1.pov' line 12: Parse Error: x", 12},
                        Case{"File 'frame1.pov' line 7: Parse Error: x", 7},
                        Case{"File '/usr/share/povray-3.7/include/colors.inc' line 40: Parse Error: x", 0},
                        Case{"Fatal error in parser: Cannot parse input.", 0},
                        Case{"File '/tmp/p/frame10.pov' line 3: Parse Error: x", 0}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(PreviewEngine::ErrorSceneLine(QString::fromLatin1(c.line), QStringLiteral("/tmp/p/frame1.pov")),
              c.sceneLine);
  }
}

// POV-Ray 3.7's messages as it wraps them at 80 columns: a long file name
// puts its place on a line of its own.
TEST(PreviewEngineLines, TheErrorLineKeepsThePlacePovRayWrappedAway) {
  const QByteArray wrapped =
      "==== [Parsing...] ==========================================================\n"
      "File '/tmp/vistrel-preview-JiSjQj/frame000001.pov' line 24:\n"
      " Parse Error: Expected 'object', undeclared identifier 'Pilar' found instead\n"
      "Fatal error in parser: Cannot parse input.\n";
  // The second argument is the renderer's exit code. The place and the message stand on two lines
  // here and have to come back as one, without the fatal error line after them.
  EXPECT_EQ(PlacedErrorLine(wrapped, 1),
            "File '/tmp/vistrel-preview-JiSjQj/frame000001.pov' line 24: Parse Error: "
            "Expected 'object', undeclared identifier 'Pilar' found instead");
  // FirstErrorLine starts at the line holding the message, so the place on the line before it is
  // lost. That place is what ErrorSceneLine needs.
  EXPECT_EQ(FirstErrorLine(wrapped, 1), "Parse Error: Expected 'object', undeclared identifier 'Pilar' found instead");
  // Here the place and the start of the message share a line, and only the message's end is
  // wrapped. The quoted word and the brace in it must not be taken for the end of the file name.
  const QByteArray whole =
      "File 'a.pov' line 3: Parse Error: No matching } in 'pigment', undeclared\n"
      " identifier 'Pilar' found instead\n";
  EXPECT_EQ(
      PlacedErrorLine(whole, 1),
      "File 'a.pov' line 3: Parse Error: No matching } in 'pigment', undeclared identifier 'Pilar' found instead");
  // Output that names no file is still reported, by its own text.
  EXPECT_EQ(PlacedErrorLine("Render failed\n", 1), "Render failed");
}

// Every way POV-Ray 3.7 wraps "File 'NAME' line 2: Parse Error: Cannot
// assign uninitialized identifier." as NAME grows, as it wrote them: within
// the message, before "Error:", after the name, and cutting the name itself
// (at its quote, inside it, over three lines, and ending exactly at 80).
TEST(PreviewEngineLines, TheErrorLineIsWholeWhereverPovRayWrapsIt) {
  const std::string d59(59, 'd');
  const std::string d71(71, 'd');
  // The end of the line is the same in all cases, since only the name's length moves the wrap.
  const std::string tail = " line 2: Parse Error: Cannot assign uninitialized identifier.";
  struct Case {
    std::string messages;
    std::string line;
  };
  // A continuation that begins with a blank was wrapped between words, and one without a blank was
  // cut inside the name. Dropping the line break and adding nothing is right for both: "Parse" + "
  // Error:" and "lid00000" + "3.pov'".
  for (const Case& c : std::vector<Case>{
           {"File '/tmp/p/lid000003.pov' line 2: Parse Error: Cannot assign\n uninitialized identifier.\n",
            "File '/tmp/p/lid000003.pov'" + tail},
           {"File '/tmp/pvfixwrap/ddddddddddddddddddddddddddddd/lid000003.pov' line 2: Parse\n"
            " Error: Cannot assign uninitialized identifier.\n",
            "File '/tmp/pvfixwrap/ddddddddddddddddddddddddddddd/lid000003.pov'" + tail},
           {"File '/tmp/pvfixwrap/dddddddddddddddddddddddddddddddddddddddd/lid000003.pov'\n"
            " line 2: Parse Error: Cannot assign uninitialized identifier.\n",
            "File '/tmp/pvfixwrap/dddddddddddddddddddddddddddddddddddddddd/lid000003.pov'" + tail},
           {"File '/tmp/pvfixwrap/ddddddddddddddddddddddddddddddddddddddddddddd/lid000003.pov\n"
            "' line 2: Parse Error: Cannot assign uninitialized identifier.\n",
            "File '/tmp/pvfixwrap/ddddddddddddddddddddddddddddddddddddddddddddd/lid000003.pov'" + tail},
           {"File '/tmp/pvfixwrap/" + d59 +
                "\ndddd/lid000003.pov' line 2: Parse Error: Cannot assign "
                "uninitialized identifier.\nFatal error in parser: Cannot parse input.\n",
            "File '/tmp/pvfixwrap/" + d59 + "dddd/lid000003.pov'" + tail},
           {"File '/tmp/pvfixwrap/" + d59 + "\n" + d71 +
                "/lid00000\n3.pov' line 2: Parse Error: Cannot assign "
                "uninitialized identifier.\n",
            "File '/tmp/pvfixwrap/" + d59 + d71 + "/lid000003.pov'" + tail},
           {"File '/tmp/pvfixwrap/" + d59 +
                "\nddddd/lid000003.pov' line 2: Parse Error: Cannot assign "
                "uninitialized\n identifier.\n",
            "File '/tmp/pvfixwrap/" + d59 + "ddddd/lid000003.pov'" + tail}}) {
    SCOPED_TRACE(c.messages);
    // The banner before and the two lines after surround the error as in a real run. The joining
    // has to stop before "Fatal error", which also speaks of an error but belongs to no place.
    const QByteArray messages =
        QByteArray::fromStdString("==== [Parsing...] ==========================================================\n" +
                                  c.messages + "Fatal error in parser: Cannot parse input.\nRender failed\n");
    const QString line = PlacedErrorLine(messages, 1);
    EXPECT_EQ(line.toStdString(), c.line);
    // The scene's name is cut out of the expected line: it begins after the 6 characters of "File
    // '" and ends at the first quote followed by a blank.
    EXPECT_EQ(PreviewEngine::ErrorSceneLine(line, QString::fromStdString(c.line.substr(6, c.line.find("' ") - 6))), 2);
  }
}

// Real POV-Ray's messages for a scene named by ever longer absolute paths,
// past every place its wrap can fall.
TEST(PreviewEngineWithPovRay, TheErrorLineAndItsSceneLineSurviveEveryWrap) {
  const QString povray = FindRenderer();
  if (povray.isEmpty()) GTEST_SKIP() << "no povray on PATH (Debian package povray)";
  QTemporaryDir base(QStringLiteral("/tmp/pv-XXXXXX"));  // a short base: the shortest names wrap in the message
  ASSERT_TRUE(base.isValid());
  // The lengths run from a name that leaves the wrap in the message up to one that is itself cut
  // over several lines.
  for (const int length : {30, 59, 69, 74, 79, 92, 159}) {
    // The 15 characters are the slash before the d's and the 14 of "/lid000003.pov". With the
    // 14-character base, length 30 leaves one d: 14 + 1 + 1 + 14 = 30.
    const QString folder = base.path() + QLatin1Char('/') + QString(length - base.path().size() - 15, QLatin1Char('d'));
    const QString scene = folder + QStringLiteral("/lid000003.pov");
    SCOPED_TRACE(scene.toStdString());
    ASSERT_EQ(scene.size(), length);
    ASSERT_TRUE(QDir().mkpath(folder));
    suite::test_files::WriteFile(scene.toStdString(), "#declare A = 1;\n#declare B = Lid_Angle;\n");
    QProcess run;
    // POV-Ray writes its messages to standard error, while readAll below reads standard output
    // unless the two are merged.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.setWorkingDirectory(folder);
    // The scene is passed by its absolute path, unlike in the engine's runs, so that the messages
    // repeat the long name.
    run.start(povray, RenderArguments(scene, folder + QStringLiteral("/x.png"), QSize(16, 12), QString()));
    ASSERT_TRUE(run.waitForFinished(kWaitMs));
    const QString line = PlacedErrorLine(run.readAll(), run.exitCode());
    EXPECT_EQ(line, "File '" + scene + "' line 2: Parse Error: Cannot assign uninitialized identifier.");
    EXPECT_EQ(PreviewEngine::ErrorSceneLine(line, scene), 2);
  }
}

// With a blank (and a quote) in the temporary place, real POV-Ray renders
// the preview's frames and names a failing one by its own name.
TEST(PreviewEngineWithPovRay, ATemporaryPlaceWithABlankRendersEveryFrame) {
  if (FindRenderer().isEmpty()) GTEST_SKIP() << "no povray on PATH (Debian package povray)";
  suite::test_files::TempDir dir;
  const std::filesystem::path place = dir.path() / "my temporary place, Jo's";
  std::filesystem::create_directories(place);
  const QByteArray savedTemp = qgetenv("TMPDIR");
  // Qt takes its temporary directory from TMPDIR on Unix, so this must be set before the engine
  // makes its folder.
  qputenv("TMPDIR", QByteArray::fromStdString(place.string()));
  {
    // The inner scope destroys the engine while TMPDIR still names the place and before dir is
    // removed.
    PreviewEngine engine(QStringLiteral("previewtest"));
    QSignalSpy finished(&engine, &PreviewEngine::Finished);
    // This writer sets only the frames. The series has no describe function, so the failing frame
    // has to be handled without one.
    engine.Start(
        [](const QString& into, QString*) -> std::optional<PreviewSeries> {
          PreviewSeries series;
          for (const char* text : {"camera { location -5 look_at 0 }\nsphere { 0, 1 pigment { rgb 1 } }\n",
                                   "#declare A = 1;\n#declare B = Lid_Angle;\n"}) {
            // The size is read before the push, so the two scenes are named frame1.pov and
            // frame2.pov.
            const QString scene = QDir(into).filePath(QStringLiteral("frame%1.pov").arg(series.frames.size() + 1));
            suite::test_files::WriteFile(scene.toStdString(), text);
            series.frames.push_back({scene});
          }
          return series;
        },
        QSize(16, 12));
    // Checked without waiting, because Start has already made the folder when it returns.
    EXPECT_TRUE(engine.Folder().startsWith(QString::fromStdString(place.string()))) << engine.Folder().toStdString();
    ASSERT_TRUE(finished.wait(kWaitMs));
    ASSERT_EQ(engine.Frames().size(), 2);
    EXPECT_EQ(engine.Frames()[0].kind, Kind::Rendered) << engine.Frames()[0].errorLine.toStdString();
    EXPECT_EQ(QImage(engine.Frames()[0].picture).size(), QSize(16, 12));
    EXPECT_EQ(engine.Frames()[1].kind, Kind::Failed);
    // The bare name shows that the renderer was run inside the folder, so the blank and the quote
    // in the path stay out of the message.
    EXPECT_EQ(engine.Frames()[1].errorLine,
              "File 'frame2.pov' line 2: Parse Error: Cannot assign uninitialized identifier.");
    EXPECT_EQ(engine.Frames()[1].errorSceneLine, 2);
  }
  qputenv("TMPDIR", savedTemp);
}

TEST_F(PreviewEngineTest, ANewRunAndStopEndTheRendersAndRemoveTheFolder) {
  // Sleeping renders do not finish by themselves, so whatever ends them below is the engine's
  // doing.
  standIn_.SetMode(StandInMode::Sleep);
  engine_.Start(writer_.Series(), QSize(160, 120));
  const QString first = engine_.Folder();
  ASSERT_TRUE(Exists(first));
  // Every process the run starts at once (all 5 frames where there are 2
  // cores or more) has started.
  const std::size_t jobs = static_cast<std::size_t>(engine_.Jobs());
  // Waiting for the log makes sure the processes really run before they are to be ended. Otherwise
  // the check that none is alive could pass without testing anything.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LoggedPids(standIn_.Log()).size() == jobs; }, kWaitMs));
  const std::vector<pid_t> firstRun = LoggedPids(standIn_.Log());
  EXPECT_TRUE(engine_.Running());

  // No event loop runs between this call and the checks below: Start itself has to end the old
  // processes, wait for them and remove their folder before it returns.
  engine_.Start(writer_.Series(), QSize(160, 120));
  EXPECT_FALSE(Exists(first));
  for (const pid_t pid : firstRun) EXPECT_FALSE(Alive(pid)) << pid;
  const QString second = engine_.Folder();
  ASSERT_TRUE(Exists(second));
  EXPECT_NE(second, first);

  // The log keeps the lines of the first run, so the second is fully started at twice the number
  // of jobs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LoggedPids(standIn_.Log()).size() == 2 * jobs; }, kWaitMs));
  engine_.Stop();
  EXPECT_FALSE(Exists(second));
  // The log now names the processes of both runs, and none of them may be left.
  for (const pid_t pid : LoggedPids(standIn_.Log())) EXPECT_FALSE(Alive(pid)) << pid;
  EXPECT_TRUE(engine_.Frames().isEmpty());
  EXPECT_FALSE(engine_.Running());
}

TEST_F(PreviewEngineTest, AProblemLeavesNoFolder) {
  QSignalSpy problem(&engine_, &PreviewEngine::Problem);
  writer_.problem = QStringLiteral("Error looking for look_at.");
  engine_.Start(writer_.Series(), QSize(160, 120));
  // Asserted at once, because Problem is emitted during Start and there is no signal to wait for
  // later.
  ASSERT_EQ(problem.size(), 1);
  EXPECT_EQ(problem[0][0].toString(), "Error looking for look_at.");
  EXPECT_FALSE(Exists(writer_.folder));
  EXPECT_TRUE(engine_.Folder().isEmpty());

  // With the message cleared the writer succeeds, but a series of 0 frames is a problem too. The
  // spy keeps earlier signals, so its count goes on to 2 and then 3.
  writer_.problem.clear();
  writer_.count = 0;
  engine_.Start(writer_.Series(), QSize(160, 120));
  ASSERT_EQ(problem.size(), 2);
  EXPECT_EQ(problem[1][0].toString(), "no frames to preview");
  EXPECT_FALSE(Exists(writer_.folder));

  const QByteArray path = qgetenv("PATH");
  const suite::test_files::TempDir empty;
  // A PATH holding only an empty folder finds no renderer.
  qputenv("PATH", QByteArray::fromStdString(empty.path().string()));
  // Forgets the folder of the call before, so that an empty name at the end shows the writer was
  // not called. The search for the renderer has to come first.
  writer_.folder.clear();
  engine_.Start(writer_.Series(), QSize(160, 120));
  // Put back before the next assertion, since a failing ASSERT leaves the test at once and the
  // tests after it need PATH.
  qputenv("PATH", path);
  ASSERT_EQ(problem.size(), 3);
  EXPECT_EQ(problem[2][0].toString(), "POV-Ray not found");
  EXPECT_TRUE(writer_.folder.isEmpty());  // not even written
}

class PreviewPlayerTest : public ::testing::Test {
 protected:
  // Widgets are found by object name and type together, so renaming one in the player or changing
  // its class shows up here with the name that was asked for.
  template <typename T>
  T* Find(const char* name) {
    T* found = player_.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QString Note() { return Find<QLabel>("noteLabel")->text(); }
  QString FrameText() { return Find<QLabel>("frameLabel")->text(); }
  QImage Picture() { return Find<QLabel>("picture")->pixmap().toImage(); }
  bool WaitFinished() {
    QSignalSpy finished(&player_.Engine(), &PreviewEngine::Finished);
    // A run that is already over returns true at once, as its Finished signal will not come a
    // second time.
    return !player_.Engine().Running() || finished.wait(kWaitMs);
  }

  StandInRenderer standIn_;
  Writer writer_;
  PreviewPlayer player_{QStringLiteral("Preview Animation"), writer_.Series()};
};

TEST_F(PreviewPlayerTest, APendingFrameShowsTheNearestRenderedOneBeforeItMarked) {
  // The names are a pattern: frames 4 and 5 stay pending while 1 to 3 are rendered.
  standIn_.SetSleepScenes(QStringLiteral("frame[45].pov"));
  player_.Start();
  EXPECT_TRUE(player_.isVisible());
  EXPECT_EQ(player_.windowTitle(), "Preview Animation");
  ASSERT_TRUE(QTest::qWaitFor([&] { return player_.Engine().RenderedCount() == 3; }, kWaitMs));
  EXPECT_EQ(player_.ShownFrameNumber(), 1);
  EXPECT_EQ(FrameText(), "Frame 1 of 5, 0.000 s");
  EXPECT_EQ(Note(), "");
  EXPECT_EQ(Picture().size(), QSize(8, 6));  // the stand-in's picture
  EXPECT_EQ(Picture().pixel(0, 0), qRgb(0x20, 0x80, 0xc0));

  player_.ShowFrame(5);
  EXPECT_EQ(FrameText(), "Frame 5 of 5, 0.500 s");
  EXPECT_EQ(Note(), "Frame 5: not rendered yet, showing frame 3");
  EXPECT_EQ(Picture().pixel(0, 0), qRgb(0x20, 0x80, 0xc0));
  // One step back from frame 5 is frame 4, also pending, so the picture is still that of frame 3.
  // The next step reaches frame 3 itself and the note goes away.
  QTest::keyClick(&player_, Qt::Key_Left);
  EXPECT_EQ(Note(), "Frame 4: not rendered yet, showing frame 3");
  QTest::keyClick(&player_, Qt::Key_Left);
  EXPECT_EQ(player_.ShownFrameNumber(), 3);
  EXPECT_EQ(Note(), "");
  // A number past the end is held to the last frame.
  player_.ShowFrame(99);
  EXPECT_EQ(player_.ShownFrameNumber(), 5);
  EXPECT_EQ(Find<QPushButton>("saveMovie")->text(), QStringLiteral("Save &Movie\u2026"));
  EXPECT_FALSE(Find<QPushButton>("saveMovie")->isEnabled());  // not every frame is rendered
}

TEST_F(PreviewPlayerTest, AFailedFrameIsMarkedOnTheSliderAndShowsItsLine) {
  standIn_.SetFailScenes(QStringLiteral("frame5.pov"));
  player_.Start();
  ASSERT_TRUE(WaitFinished());
  player_.ShowFrame(5);
  EXPECT_EQ(Note(),
            "POV-Ray could not render frame 5: File 'frame5.pov' line 2: Parse Error: Expected 'object or "
            "directive', undeclared identifier 'Pilar' found instead\nMade by frame 5's key at line 2");
  EXPECT_EQ(Find<QLabel>("progressLabel")->text(), "Rendered 4 of 5 frames at 160 x 120, 1 failed");
  // The slider's last frame has a red mark at its foot, its first none.
  auto* slider = Find<QSlider>("frameSlider");
  // A fixed width makes the columns counted below predictable.
  slider->resize(200, slider->sizeHint().height());
  const QImage shot = slider->grab().toImage();
  // Counts the pixels of the mark's colour in the second row from the bottom, between two columns.
  const auto redIn = [&](int from, int to) {
    int red = 0;
    for (int x = from; x < to; ++x) red += shot.pixel(x, shot.height() - 2) == qRgb(0xd0, 0x00, 0x00);
    return red;
  };
  // Frame 5 of 5 sits at the right end, within the last 30 columns. Frame 4, at about three
  // quarters of the width, falls outside them.
  EXPECT_GT(redIn(shot.width() - 30, shot.width()), 0);
  EXPECT_EQ(redIn(0, shot.width() - 30), 0);
}

TEST_F(PreviewPlayerTest, ClosingEndsTheRendersAndRemovesTheFolder) {
  standIn_.SetMode(StandInMode::Sleep);
  player_.Start();
  // Kept here because the player forgets its folder when it closes.
  const QString folder = player_.FolderInUse();
  ASSERT_TRUE(Exists(folder));
  const std::size_t jobs = static_cast<std::size_t>(player_.Engine().Jobs());
  ASSERT_TRUE(QTest::qWaitFor([&] { return LoggedPids(standIn_.Log()).size() == jobs; }, kWaitMs));
  // The checks follow directly, so closing has to end the processes and remove the folder before
  // it returns.
  player_.close();
  EXPECT_FALSE(Exists(folder));
  for (const pid_t pid : LoggedPids(standIn_.Log())) EXPECT_FALSE(Alive(pid)) << pid;
  EXPECT_TRUE(player_.FolderInUse().isEmpty());
}

TEST_F(PreviewPlayerTest, ADestroyedPlayerLeavesNoFolder) {
  standIn_.SetMode(StandInMode::Sleep);
  QString folder;
  {
    PreviewPlayer player(QStringLiteral("Preview Animation"), writer_.Series());
    player.Start();
    // Copied out of the scope, as the player is gone when the folder is looked for. It is never
    // closed, so its destruction alone has to clean up.
    folder = player.FolderInUse();
    ASSERT_TRUE(Exists(folder));
  }
  EXPECT_FALSE(Exists(folder));
}

TEST_F(PreviewPlayerTest, TheSizeChosenRendersAgainAtThatSize) {
  player_.Start();
  ASSERT_TRUE(WaitFinished());
  auto* size = Find<QComboBox>("size");
  EXPECT_EQ(size->currentText(), "160 x 120");
  const QString first = player_.FolderInUse();
  size->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the test
  // emits it.
  emit size->activated(1);
  // The old folder is gone as soon as the signal returns. The new run is only then waited for.
  EXPECT_FALSE(Exists(first));
  ASSERT_TRUE(WaitFinished());
  EXPECT_EQ(Find<QLabel>("picture")->size(), QSize(320, 240));
  EXPECT_NE(standIn_.Log().find("+W320 +H240 -A"), std::string::npos);
  EXPECT_EQ(Find<QLabel>("progressLabel")->text(), "Rendered 5 of 5 frames at 320 x 240");
}

TEST_F(PreviewPlayerTest, AChangedSeriesIsOfferedToRenderAgain) {
  player_.Start();
  ASSERT_TRUE(WaitFinished());
  auto* offer = Find<QWidget>("offer");
  EXPECT_FALSE(offer->isVisible());
  player_.SeriesChanged();
  EXPECT_TRUE(offer->isVisible());
  EXPECT_EQ(offer->findChild<QLabel*>()->text(), "The series has changed.");
  auto* again = Find<QPushButton>("renderAgain");
  EXPECT_EQ(again->text(), "&Render Again");
  const QString first = player_.FolderInUse();
  // The player calls the same series function again on the click, so it gets 3 frames where the
  // first run had 5.
  writer_.count = 3;
  again->click();
  EXPECT_FALSE(offer->isVisible());
  EXPECT_FALSE(Exists(first));
  EXPECT_EQ(player_.Engine().Frames().size(), 3);
}

TEST_F(PreviewPlayerTest, AProblemIsShownInPlaceOfThePicture) {
  writer_.problem = QStringLiteral("Error looking for look_at.");
  // The problem is known when Start returns, so the text is there without waiting.
  player_.Start();
  EXPECT_EQ(Find<QLabel>("picture")->text(), "No preview: Error looking for look_at.");
  EXPECT_FALSE(Find<QPushButton>("play")->isEnabled());
}

// The built reeljoin, found through PATH: the kind by the name's extension,
// an AVI with ".avi" added for a name without one, at the series' rate.
TEST_F(PreviewPlayerTest, SaveMovieJoinsTheImagesWithReeljoin) {
  const QByteArray path = qgetenv("PATH");
  // The built programs come first, and the rest of PATH stays behind them so that the renderer is
  // still found.
  qputenv("PATH", QByteArray(SUITE_BIN_DIR) + ':' + path);
  player_.Start();
  ASSERT_TRUE(WaitFinished());
  const suite::test_files::TempDir out;
  struct Case {
    const char* name;
    const char* written;
    // For the AVI, 32 bytes come before the value: RIFF, size, "AVI ", LIST, size, hdrl, avih and
    // size, 4 each.
    std::size_t at;
    std::string bytes;  // of the movie at `at`
  };
  // The GIF's signature is followed by width 8 and height 6, low byte first. The AVI's 48 e8 01 00
  // is 0x1e848 = 125,000 microseconds. The lengths 10 and 4 are given because the strings contain
  // zero bytes.
  for (const Case& c : {Case{"preview.gif", "preview.gif", 0, std::string("GIF89a\x08\x00\x06\x00", 10)},
                        // RIFF, then avih's microseconds a frame: 1/8 s.
                        Case{"preview", "preview.avi", 32, std::string("\x48\xe8\x01\x00", 4)}}) {
    SCOPED_TRACE(c.name);
    const QString movie = QString::fromStdString((out.path() / c.name).string());
    const QString written = QString::fromStdString((out.path() / c.written).string());
    bool saved = false;
    // The message box is modal, so SaveMovie does not return until the second function has
    // accepted it.
    suite::test_qt::OnModal<QMessageBox>([&] { saved = player_.SaveMovie(movie); },
                                         [&](QMessageBox& box) {
                                           EXPECT_EQ(box.windowTitle(), "Save Movie");
                                           EXPECT_EQ(box.text(), "Saved " + written + ".");
                                           box.accept();
                                         });
    EXPECT_TRUE(saved);
    const std::string bytes = suite::test_files::ReadFile(written.toStdString());
    // Also keeps substr from throwing on a movie shorter than the offset.
    ASSERT_GT(bytes.size(), c.at + c.bytes.size());
    EXPECT_EQ(bytes.substr(c.at, c.bytes.size()), c.bytes);
  }
  qputenv("PATH", path);
}

}  // namespace
}  // namespace suite::qt
