// Motion, Preview Animation in a real X server under openbox, driven by keys
// and clicks xdotool sends through the X server: Ctrl+P opens the player,
// whose picture is POV-Ray's own render of the frame; a mistyped key shows
// its failing frames marked, with POV-Ray's line and the key; the item is
// grayed without a scene, frames or POV-Ray; a change offers to render
// again; a click on the Curve plot shows its frame; closing keyvane closes
// the player. Screenshots of the player are kept in the build folder.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <keyvane/document.h>
#include <keyvane/series.h>
#include <keyvane/window.h>

#include "anim_dialog.h"
#include "curve_widget.h"
#include "curve_window.h"
#include "lid_scene.h"
#include "dialog_template.h"
#include "recording_prompts.h"
#include "simple_combo_box.h"
#include "suite/qt/povray_process.h"
#include "suite/qt/preview_engine.h"
#include "suite/qt/preview_player.h"
#include "suite/testing/qt_real_keys.h"
#include "suite/testing/stand_in_renderer.h"
#include "suite/testing/test_files.h"

// Test failures show Qt texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace keyvane::ui {
namespace {

using suite::qt::PreviewFrameState;
using suite::qt::PreviewPlayer;

bool Xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

// A left click of the pointer at `at` (global coordinates), through the X server.
bool RealClick(QPoint at) {
  return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                  QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// Makes `window` the active window, raised, through the window manager (as
// a click on its frame would), so that keys and clicks sent next reach it.
bool Activate(QWidget& window) {
  window.show();
  return Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window.winId())}) &&
         QTest::qWaitForWindowActive(&window, 60000);
}

// Presses `keys` once in `window`, made active, through the X server.
bool PressKeysIn(QWidget& window, const QString& keys) {
  return Activate(window) && Xdotool({QStringLiteral("key"), keys});
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The pixels of `widget` as the X server shows them.
QImage Shown(QWidget& widget) {
  QWidget* window = widget.window();
  const QPoint at = widget.mapTo(window, QPoint(0, 0));
  return window->screen()
      ->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// How many pixels of `a` and `b` differ; all of them when the sizes do.
// Pixels alone: a PNG's gamma note gives an image a colour space of its own.
qsizetype PixelsDiffering(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return qsizetype{a.width()} * a.height();
  qsizetype differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
  }
  return differing;
}

void SaveShot(QWidget& window, const char* name) {
  std::filesystem::create_directories(KEYVANE_ARTEFACTS_DIR);
  EXPECT_TRUE(Shown(window).save(QStringLiteral(KEYVANE_ARTEFACTS_DIR "/") + QString::fromLatin1(name), "PNG"));
}

class PreviewXvfbTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = suite::test_qt::MissingForRealKeys(); !missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(manager.Start()) << "openbox never started";
    path = qgetenv("PATH");
    qputenv("TMPDIR", "/tmp");  // the player's folder: /tmp/keyvane_preview_xvfb_test-preview-XXXXXX
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
  }
  void TearDown() override { qputenv("PATH", path); }

  // Opens shots/lid.pov (and its include file), keys LidAngle at `frame`
  // to `value`, picks it, and types 12 frames a second for 0.5 seconds (6
  // frames) into the fields with real keys.
  void OpenLid(const std::string& frame, const std::string& value) {
    std::filesystem::create_directories(dir.path() / "shots");
    dir.Write("shots/lidcolors.inc", kLidColours);
    prompts.openAnswers.push_back(dir.Write("shots/lid.pov", kLidScene));
    window.Command(AnimDialog::kCommandOpen)->trigger();
    ASSERT_EQ(document.variables.size(), 1u);
    ASSERT_TRUE(InsertKeyframe(document.variables[0], frame, value));
    QListWidget* list = window.findChild<SimpleComboBox*>(suite::qt::ControlName(AnimDialog::kVariableList))->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    auto* fps = window.findChild<QLineEdit*>(suite::qt::ControlName(AnimDialog::kFramesPerSecond));
    ASSERT_TRUE(Activate(window));
    fps->setFocus();
    for (const QStringList& keys :
         {QStringList{"key", "ctrl+a"}, QStringList{"type", "12"}, QStringList{"key", "Tab"},
          QStringList{"key", "ctrl+a"}, QStringList{"type", "0.5"}, QStringList{"key", "Tab"}}) {
      ASSERT_TRUE(Xdotool(keys));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return document.frameCount == 6; }, 30000)) << "frames " << document.frameCount;
  }

  // With the renderer on PATH, POV-Ray itself unless standIn is set (skips
  // without one): OpenLid and Ctrl+P; the player that opened, every frame
  // done, into *player.
  void PreviewLid(const std::string& frame, const std::string& value, PreviewPlayer** player) {
    if (suite::qt::FindRenderer().isEmpty()) GTEST_SKIP() << "no povray on PATH (Debian package povray)";
    OpenLid(frame, value);
    if (HasFatalFailure()) return;
    *player = PressCtrlP();
    ASSERT_NE(*player, nullptr) << "Ctrl+P opened no player";
  }

  // Ctrl+P through the X server; the player that opens, once every frame
  // is done (null when none opened).
  PreviewPlayer* PressCtrlP() {
    if (!PressKeysIn(window, QStringLiteral("ctrl+p"))) return nullptr;
    if (!QTest::qWaitFor([&] { return window.Player() != nullptr && window.Player()->isVisible(); }, 30000)) {
      return nullptr;
    }
    PreviewPlayer* player = window.Player();
    const bool done = QTest::qWaitFor(
        [&] {
          const auto& engine = player->Engine();
          return !engine.Frames().isEmpty() && engine.RenderedCount() + engine.FailedCount() == engine.Frames().size();
        },
        240000);
    EXPECT_TRUE(done) << "the frames were never all rendered";
    EXPECT_TRUE(QTest::qWaitForWindowExposed(player, 60000));
    return player;
  }

  // Whether the Motion menu, opened by Alt+M through the X server, shows
  // Preview Animation enabled; the menu is closed again.
  std::optional<bool> PreviewItemEnabled() {
    if (!PressKeysIn(window, QStringLiteral("alt+m"))) return std::nullopt;
    QMenu* menu = suite::test_qt::ShownMenu();
    if (!menu) return std::nullopt;
    const bool enabled = window.Command(AnimDialog::kCommandPreview)->isEnabled();
    Xdotool({"key", "Escape"});
    (void)QTest::qWaitFor([&] { return !menu->isVisible(); }, 10000);
    Xdotool({"key", "Escape"});  // leaves the menu bar
    QTest::qWait(200);
    return enabled;
  }

  QLabel* Label(PreviewPlayer& player, const char* name) {
    return player.findChild<QLabel*>(QString::fromLatin1(name));
  }

  suite::test_qt::WindowManager manager;
  std::optional<suite::test_qt::StandInRenderer> standIn;  // first on PATH while set
  suite::test_files::TempDir dir;
  QByteArray path;
  AnimDocument document;
  RecordingPrompts prompts;
  AnimDialog window{document, prompts};
};

TEST_F(PreviewXvfbTest, CtrlPOpensThePlayerWithPovRaysOwnPictureOfTheFrame) {
  PreviewPlayer* player = nullptr;
  PreviewLid("6", "80", &player);
  if (IsSkipped() || HasFatalFailure()) return;
  EXPECT_EQ(player->windowTitle(), "Preview Animation");
  ASSERT_EQ(player->Engine().RenderedCount(), 6);
  ASSERT_TRUE(Activate(*player));

  // POV-Ray's own render at 160 x 120 of frame 4 as Save As writes it away
  // from the scene, in a folder of its own.
  AnimDocument written = document;
  HeadlessWindow headless(written);
  const std::string reference = dir / "shots/reference/lid.pov";
  ASSERT_TRUE(WriteSceneSeries(written, reference, headless));
  QProcess povray;
  povray.setWorkingDirectory(QString::fromStdString(dir / "shots/reference"));
  povray.start(suite::qt::FindRenderer(),
               {"+Ilid000004.pov", "+Oframe4.png", "+W160", "+H120", "-A", "+FN", "-D", "-P"});
  ASSERT_TRUE(povray.waitForFinished(120000));
  ASSERT_EQ(povray.exitCode(), 0) << povray.readAllStandardError().toStdString();
  const QImage expected =
      QImage(QString::fromStdString(dir / "shots/reference/frame4.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(expected.size(), QSize(160, 120));

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Xdotool({"key", "Right"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->ShownFrameNumber() == 4; }, 30000));
  EXPECT_EQ(Label(*player, "frameLabel")->text(), "Frame 4 of 6, 0.250 s");
  QLabel* picture = Label(*player, "picture");
  ASSERT_EQ(picture->size(), QSize(160, 120));
  QImage shown;
  const bool same = QTest::qWaitFor([&] { return PixelsDiffering(shown = Shown(*picture), expected) == 0; }, 30000);
  SaveShot(*player, "keyvane-preview.png");
  if (!same) {
    shown.save(QStringLiteral(KEYVANE_ARTEFACTS_DIR "/keyvane-preview-frame4-shown.png"), "PNG");
    expected.save(QStringLiteral(KEYVANE_ARTEFACTS_DIR "/keyvane-preview-frame4-povray.png"), "PNG");
  }
  ASSERT_TRUE(same) << "the player's picture is not POV-Ray's render of frame 4\n"
                    << suite::test_files::ReadFile(dir / "shots/reference/lid000004.pov");
  // The lid is open in frame 4 and not in frame 1: the pictures differ.
  ASSERT_TRUE(Xdotool({"key", "Home"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->ShownFrameNumber() == 1; }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return PixelsDiffering(Shown(*picture), expected) > 100; }, 30000));
  EXPECT_TRUE(prompts.TakeBoxes().empty());
}

TEST_F(PreviewXvfbTest, AMistypedKeyShowsItsFailingFramesWithPovRaysLineAndTheKey) {
  // A temporary place whose name is long and holds blanks: POV-Ray would
  // cut a +I name there, and wraps a long one in its error.
  const std::filesystem::path place = dir.path() / "a temporary place whose name is long and holds blanks";
  std::filesystem::create_directories(place);
  qputenv("TMPDIR", QByteArray::fromStdString(place.string()));
  PreviewPlayer* player = nullptr;
  PreviewLid("3", "Lid_Angle", &player);
  if (IsSkipped() || HasFatalFailure()) return;
  const auto& frames = player->Engine().Frames();
  ASSERT_EQ(frames.size(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(frames[i].kind, i < 2 ? PreviewFrameState::Kind::Rendered : PreviewFrameState::Kind::Failed) << i;
  }
  EXPECT_TRUE(
      player->FolderInUse().startsWith(QString::fromStdString(place.string() + "/keyvane_preview_xvfb_test-preview-")))
      << player->FolderInUse().toStdString();

  ASSERT_TRUE(Activate(*player));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Xdotool({"key", "Right"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->ShownFrameNumber() == 3; }, 30000));
  QLabel* note = Label(*player, "noteLabel");
  EXPECT_EQ(note->text(),
            "POV-Ray could not render frame 3: File 'lid000003.pov' line 2: Parse Error: Cannot assign uninitialized "
            "identifier.\nMade by the key of LidAngle at frame 3");
  // The failed frames are marked red under the slider: four marks.
  auto* slider = player->findChild<QSlider*>(QStringLiteral("frameSlider"));
  ASSERT_NE(slider, nullptr);
  int marks = 0;
  const bool marked = QTest::qWaitFor(
      [&] {
        const QImage shown = Shown(*slider);
        marks = 0;
        bool inMark = false;
        for (int x = 0; x < shown.width(); ++x) {
          const bool red = (shown.pixel(x, shown.height() - 2) & 0xffffff) == 0xd00000;
          if (red && !inMark) ++marks;
          inMark = red;
        }
        return marks == 4;
      },
      30000);
  QTest::qWait(500);  // the screen catches up with the labels for the screenshot
  SaveShot(*player, "keyvane-preview-failed.png");
  EXPECT_TRUE(marked) << marks << " marks";
  EXPECT_TRUE(prompts.TakeBoxes().empty());
}

TEST_F(PreviewXvfbTest, TheItemIsGrayedWithoutASceneFramesOrPovRay) {
  standIn.emplace();
  EXPECT_EQ(PreviewItemEnabled(), false) << "no scene";
  ASSERT_TRUE(PressKeysIn(window, QStringLiteral("ctrl+p")));
  QTest::qWait(500);
  EXPECT_EQ(window.Player(), nullptr);

  std::filesystem::create_directories(dir.path() / "shots");
  dir.Write("shots/lidcolors.inc", kLidColours);
  prompts.openAnswers.push_back(dir.Write("shots/lid.pov", kLidScene));
  window.Command(AnimDialog::kCommandOpen)->trigger();
  EXPECT_EQ(PreviewItemEnabled(), false) << "no frames";
  window.Command(AnimDialog::kCommandClose)->trigger();

  OpenLid("6", "80");
  if (HasFatalFailure()) return;
  EXPECT_EQ(PreviewItemEnabled(), true) << "a scene, frames and a renderer";
  // No tip of its own: the item's text is its tip.
  EXPECT_EQ(window.Command(AnimDialog::kCommandPreview)->toolTip(), "Preview Animation");

  // A PATH with xdotool alone.
  const std::filesystem::path tools = dir.path() / "tools";
  std::filesystem::create_directories(tools);
  std::filesystem::create_symlink(QStandardPaths::findExecutable(QStringLiteral("xdotool")).toStdString(),
                                  tools / "xdotool");
  qputenv("PATH", QByteArray::fromStdString(tools.string()));
  EXPECT_EQ(PreviewItemEnabled(), false) << "no POV-Ray on PATH";
  EXPECT_EQ(window.Command(AnimDialog::kCommandPreview)->toolTip(), "POV-Ray not found");
  ASSERT_TRUE(PressKeysIn(window, QStringLiteral("ctrl+p")));
  QTest::qWait(500);
  EXPECT_EQ(window.Player(), nullptr);
  EXPECT_TRUE(prompts.TakeBoxes().empty());
}

TEST_F(PreviewXvfbTest, AChangeOffersToRenderAgainAndClosingKeyvaneClosesThePlayer) {
  standIn.emplace();
  PreviewPlayer* player = nullptr;
  PreviewLid("6", "80", &player);
  if (IsSkipped() || HasFatalFailure()) return;
  auto* offer = player->findChild<QWidget*>(QStringLiteral("offer"));
  ASSERT_NE(offer, nullptr);
  EXPECT_FALSE(offer->isVisible());

  // The keyframe at frame 6 deleted by the Delete key in the keyframe list.
  ASSERT_TRUE(Activate(window));
  auto* keyframes = window.findChild<QComboBox*>(suite::qt::ControlName(AnimDialog::kKeyframeList));
  keyframes->setFocus();
  ASSERT_TRUE(Xdotool({"key", "Down"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.KeyframeIndex() == 1; }, 30000));
  ASSERT_TRUE(Xdotool({"key", "Delete"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return document.variables[0].keyFrames.size() == 1; }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return offer->isVisible(); }, 30000)) << "no offer after a key change";

  // Render Again, clicked, renders anew; Undo offers again.
  auto* again = player->findChild<QPushButton*>(QStringLiteral("renderAgain"));
  ASSERT_TRUE(Activate(*player));
  ASSERT_TRUE(RealClick(again->mapToGlobal(again->rect().center())));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !offer->isVisible(); }, 30000));
  ASSERT_TRUE(PressKeysIn(window, QStringLiteral("ctrl+z")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return document.variables[0].keyFrames.size() == 2; }, 30000))
      << "Ctrl+Z undid nothing";
  EXPECT_TRUE(QTest::qWaitFor([&] { return offer->isVisible(); }, 30000)) << "no offer after Undo";

  // Quitting keyvane (Ctrl+Q, the changes discarded) while renders run
  // closes the player: its renders end and its folder is removed.
  standIn->SetMode(suite::test_qt::StandInMode::Sleep);
  const std::size_t runsBefore = Lines(standIn->Log()).size();
  player->Start();
  const QString folder = player->FolderInUse();
  ASSERT_FALSE(folder.isEmpty());
  ASSERT_TRUE(player->Engine().Running());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lines(standIn->Log()).size() > runsBefore; }, 30000));
  prompts.questionAnswers.push_back(Answer::Discard);
  ASSERT_TRUE(PressKeysIn(window, QStringLiteral("ctrl+q")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 30000));
  EXPECT_EQ(window.Player(), nullptr);
  EXPECT_FALSE(QDir(folder).exists());
  const std::vector<std::string> runs = Lines(standIn->Log());
  for (std::size_t i = runsBefore; i < runs.size(); ++i) {
    const pid_t pid = static_cast<pid_t>(std::stol(runs[i]));  // each line starts with the run's process id
    EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH) << "render " << pid << " still runs";
  }
  prompts.TakeBoxes();
}

TEST_F(PreviewXvfbTest, AClickOnTheCurvePlotShowsThatFrameAndADragStillMovesAKey) {
  standIn.emplace();
  PreviewPlayer* player = nullptr;
  PreviewLid("6", "80", &player);
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(player->ShownFrameNumber(), 1);
  window.Command(AnimDialog::kCommandCurve)->trigger();
  CurveWindow* curve = window.Curve();
  ASSERT_NE(curve, nullptr);
  curve->Plot()->setFixedSize(400, 300);
  ASSERT_TRUE(Activate(*curve));
  // Frames 1 .. 6 lie at x 64 .. 384 of the plot, 64 apart; values 0 .. 80
  // run from y 268 up to y 28.
  QTest::qWait(300);
  ASSERT_TRUE(RealClick(curve->Plot()->mapToGlobal(QPoint(64 + 3 * 64, 200))));
  EXPECT_TRUE(QTest::qWaitFor([&] { return player->ShownFrameNumber() == 4; }, 30000))
      << "frame " << player->ShownFrameNumber();

  // The dot of frame 6 dragged down to 40: a new value, no frame shown.
  const QPoint dot = curve->Plot()->mapToGlobal(QPoint(384, 28));
  const QPoint to = curve->Plot()->mapToGlobal(QPoint(384, 148));
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(dot.x()), QString::number(dot.y()), "mousedown", "1"}));
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(to.x()), QString::number(to.y() - 30)}));
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return document.variables[0].keyValues.back() == "40.0"; }, 30000))
      << document.variables[0].keyValues.back();
  EXPECT_EQ(player->ShownFrameNumber(), 4);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return player->findChild<QWidget*>(QStringLiteral("offer"))->isVisible(); }, 30000));
  EXPECT_TRUE(prompts.TakeBoxes().empty());
}

}  // namespace
}  // namespace keyvane::ui
