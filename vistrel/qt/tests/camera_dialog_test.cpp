// The real window on the offscreen platform: every question it asks is
// answered by RecordingPrompts, and every test states the message boxes it
// expects; one it does not expect fails it.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "camera_about_dialog.h"
#include "camera_dialog.h"
#include "suite/qt/dialog_units.h"
#include "object_settings_dialog.h"
#include "recording_prompts.h"
#include "suite/testing/qt_mnemonics.h"
#include "suite/testing/test_files.h"

namespace vistrel::ui {
namespace {

using suite::test_files::ReadFile;
using suite::test_files::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using D = CameraDialog;

// The scene of the ten-frame example: the camera moves from the origin to
// <10,0,0> and turns by 90 degrees about y.
const std::string kCameraScene = "camera { location <0,0,0> look_at <0,0,1> cam_angle <0,0,0> }\n";
// Its last frame, and the only one of a one-frame series: camera at the stop.
const std::string kFrameAtStop =
    "camera { location <10.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,90.0000,0.0000> }\n";

const MessageBoxRequest kInputError = WarningBox("Input Error", "Error with Stop Camera Input format\nie: <x,y,z>");
// Open on a scene with neither the marker nor a rotate after its look_at.
// The refusal of a stop angle for a scene that has none.
const MessageBoxRequest kNoMarker = OkBox("Parse Error", "Error looking for cam_angle.");

class CameraDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A series the window should not have written lands here too.
    savedFolder_ = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder_.path().string()));
    dialog_.show();
    dialog_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  }

  void TearDown() override {
    EXPECT_THAT(prompts_.boxes, IsEmpty()) << "message boxes that no step of the test expected";
    QDir::setCurrent(savedFolder_);
  }

  const std::filesystem::path& Folder() const { return folder_.path(); }

  template <typename Control = QLineEdit>
  Control* Find(int number) {
    auto* control = dialog_.findChild<Control*>(suite::qt::ControlName(number));
    EXPECT_NE(control, nullptr) << "control " << number;
    return control;
  }

  std::string Text(int number) { return Find(number)->text().toStdString(); }

  // The boxes shown since the last call, which the caller now expects.
  std::vector<MessageBoxRequest> TakeBoxes() { return std::exchange(prompts_.boxes, {}); }

  // File, Open on a scene written at `relative` inside the test folder.
  void Open(const std::string& relative, const std::string& sceneText) {
    std::filesystem::create_directories((Folder() / relative).parent_path());
    WriteFile(Folder() / relative, sceneText);
    prompts_.openAnswers.push_back((Folder() / relative).string());
    dialog_.Command(D::kCommandOpen)->trigger();
  }

  // Clicks into the field and replaces its text by typing; the focus stays.
  void TypeInto(int number, const QString& text) {
    QLineEdit* field = Find(number);
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Delete);
    } else {
      QTest::keyClicks(field, text);
    }
  }

  // Types into the field and leaves it with Tab.
  void EnterInto(int number, const QString& text) {
    TypeInto(number, text);
    QTest::keyClick(Find(number), Qt::Key_Tab);
  }

  // Everything a series needs but the last stop field, which is typed into
  // and not left: the Write Series click has to accept it.
  void FillSeries(const QString& fps, const QString& time, const QString& prefix,
                  const QString& stopLocation = QStringLiteral("<10,0,0>"),
                  const QString& stopLookAt = QStringLiteral("<0,0,1>"),
                  const QString& stopAngle = QStringLiteral("<0,90,0>")) {
    TypeInto(D::kFps, fps);
    TypeInto(D::kTime, time);
    TypeInto(D::kSeriesPrefix, prefix);
    EnterInto(D::kStopLocation, stopLocation);
    EnterInto(D::kStopLookAt, stopLookAt);
    TypeInto(D::kAngleStop, stopAngle);
  }

  void ClickWriteSeries() { QTest::mouseClick(Find<QPushButton>(D::kCommandWriteSeries), Qt::LeftButton); }

  std::set<std::string> FilesInFolder() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Runs `step` on the modal dialog `open` brings up, then makes sure it is
  // gone, so a failed step cannot leave the test waiting on it.
  void WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& step) {
    QTimer::singleShot(0, &dialog_, [&step] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) {
        ADD_FAILURE() << "no modal dialog came up";
        return;
      }
      step(modal);
      if (modal->isVisible()) {
        ADD_FAILURE() << "the step left the dialog open";
        modal->close();
      }
    });
    open();
  }

  suite::test_files::TempDir folder_;
  QString savedFolder_;
  RecordingPrompts prompts_;
  CameraDialog dialog_{prompts_};
};

TEST_F(CameraDialogTest, OpenAsksForASceneAndShowsItsStart) {
  Open("scenes/scene.pov", kCameraScene);

  ASSERT_EQ(prompts_.fileRequests.size(), 1u);
  const FileDialogRequest& request = prompts_.fileRequests.front();
  EXPECT_EQ(request.title, "Open POV File");
  EXPECT_THAT(request.filters, ElementsAre(FileFilter{"POVRAY Scene Files", "*.pov"}, FileFilter{"All Files", "*.*"}));
  EXPECT_EQ(request.selectedFilter, 0u);
  EXPECT_EQ(request.defaultSuffix, "pov");
  EXPECT_TRUE(request.mustExist);

  EXPECT_EQ(dialog_.windowTitle(), "Vistrel - scene.pov");
  EXPECT_EQ(Text(D::kStartLocation), "<0,0,0>");
  EXPECT_EQ(Text(D::kStartLookAt), "<0,0,1>");
  EXPECT_EQ(Text(D::kAngleStart), "<0,0,0>");
  EXPECT_EQ(dialog_.State().scene.loaded, "YES");

  // The next Open starts in the scene's folder; the process's stays.
  Open("scenes/scene.pov", kCameraScene);
  ASSERT_EQ(prompts_.fileRequests.size(), 2u);
  EXPECT_EQ(prompts_.fileRequests.back().folder, (Folder() / "scenes").string());
  EXPECT_EQ(QDir::currentPath().toStdString(), Folder().string());
}

// A prefix without a folder writes beside the scene, not in the current
// folder of the process.
TEST_F(CameraDialogTest, TheSeriesLandsBesideTheScene) {
  Open("scenes/scene.pov", kCameraScene);
  FillSeries(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("f"));
  ClickWriteSeries();

  EXPECT_THAT(TakeBoxes(), IsEmpty());
  EXPECT_EQ(FilesInFolder(), std::set<std::string>{"scenes"});
  EXPECT_TRUE(std::filesystem::exists(Folder() / "scenes" / "f000000.pov"));
  EXPECT_EQ(ReadFile(Folder() / "scenes" / "f000001.pov"), kFrameAtStop);
  EXPECT_EQ(dialog_.windowTitle(), "Vistrel - f000001.pov");
  EXPECT_EQ(Text(D::kStartLocation), "<10.0000,0.0000,0.0000>");
}

// A prefix in a folder that does not exist makes the folder, beside the
// scene.
TEST_F(CameraDialogTest, TheSeriesMakesAMissingFolder) {
  Open("scenes/scene.pov", kCameraScene);
  FillSeries(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("out/f"));
  ClickWriteSeries();

  EXPECT_THAT(TakeBoxes(), IsEmpty());
  EXPECT_EQ(ReadFile(Folder() / "scenes" / "out" / "f000001.pov"), kFrameAtStop);
  EXPECT_EQ(dialog_.windowTitle(), "Vistrel - out/f000001.pov");
}

// A series shorter than the one before it: the window says which frames
// stand after it, with the relative name the user typed.
TEST_F(CameraDialogTest, FramesLeftFromALongerSeriesAreNotedInAnInformationBox) {
  Open("scene.pov", kCameraScene);
  WriteFile(Folder() / "f000002.pov", "left over");
  FillSeries(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("f"));
  ClickWriteSeries();

  EXPECT_THAT(TakeBoxes(),
              ElementsAre(InformationBox("Series",
                                         "Frames of an earlier series follow f000001.pov; reeljoin --frames 2 "
                                         "joins only this one.")));
  EXPECT_EQ(ReadFile(Folder() / "f000002.pov"), "left over");
  EXPECT_EQ(dialog_.windowTitle(), "Vistrel - f000001.pov");
}

// A scene without an angle opens without a box; its angle fields stay empty
// and their tooltip says why. A stop angle typed for it is refused.
TEST_F(CameraDialogTest, OpenSceneWithoutMarkerShowsNoBoxButATooltip) {
  Open("scene.pov", "camera { location <1,2,3> look_at <0,0,0> }\n");

  EXPECT_THAT(TakeBoxes(), ElementsAre());
  EXPECT_EQ(Text(D::kStartLocation), "<1,2,3>");
  EXPECT_EQ(Text(D::kAngleStart), "");
  for (const int number : {D::kAngleStart, D::kAngleStop}) {
    EXPECT_EQ(Find(number)->toolTip().toStdString(),
              "This scene has no angle to move: it holds no cam_angle marker and no rotate after its look_at.");
  }
  FillSeries(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("f"));
  ClickWriteSeries();
  EXPECT_THAT(TakeBoxes(), ElementsAre(kNoMarker));
  EXPECT_EQ(FilesInFolder(), (std::set<std::string>{"scene.pov"}));

  Open("marked.pov", "camera { location <1,2,3> look_at <0,0,0> cam_angle <0,0,0> }\n");
  EXPECT_EQ(Find(D::kAngleStart)->toolTip().toStdString(), "");
}

// A template scene declares several cameras and renders one; Open says
// which one vistrel moves.
TEST_F(CameraDialogTest, OpenOfASceneWithSeveralCamerasSaysWhichIsMoved) {
  Open("scene.pov",
       "// cameras\n#declare Front = camera { location <0,0,0> look_at <0,0,1> cam_angle <0,0,0> }\n"
       "#declare Side = camera { location <5,0,0> look_at <0,0,1> }\r\ncamera { Side }\n");
  EXPECT_THAT(TakeBoxes(), ElementsAre(InformationBox("Camera",
                                                      "This scene has 2 cameras; vistrel moves the first, "
                                                      "at line 2.")));
  EXPECT_EQ(Text(D::kStartLocation), "<0,0,0>");
}

TEST_F(CameraDialogTest, CancelledOpenChangesNothing) {
  prompts_.openAnswers.push_back("");
  dialog_.Command(D::kCommandOpen)->trigger();

  EXPECT_EQ(dialog_.windowTitle(), "Vistrel");
  EXPECT_EQ(dialog_.State().scene.loaded, "NO");
  EXPECT_EQ(Text(D::kAcceleration), "0");
}

TEST_F(CameraDialogTest, FrameCountIsFpsTimesTimeInFull) {
  TypeInto(D::kFps, QStringLiteral("10"));
  EXPECT_EQ(Text(D::kFrameCount), "0");
  TypeInto(D::kTime, QStringLiteral("3"));
  EXPECT_EQ(Text(D::kFrameCount), "30");
  EXPECT_EQ(dialog_.State().fields.frameCount, "30");

  TypeInto(D::kFps, QStringLiteral("99"));
  TypeInto(D::kTime, QStringLiteral("99999999"));
  EXPECT_EQ(Text(D::kFrameCount), "9899999901");

  TypeInto(D::kTime, QStringLiteral("x7"));  // digits only
  EXPECT_EQ(Text(D::kTime), "7");
  EXPECT_EQ(Text(D::kFrameCount), "693");
}

// FPS and Time take decimals: Frm is their product rounded to the nearest
// frame. With a Velocity, Frm is the path's length over it times FPS.
TEST_F(CameraDialogTest, DecimalRatesAndVelocityGiveTheFrameCount) {
  const std::vector<std::tuple<QString, QString, std::string>> rates = {
      {QStringLiteral("29.97"), QStringLiteral("2"), "60"},
      {QStringLiteral("23.976"), QStringLiteral("2.5"), "60"},
      {QStringLiteral("25"), QStringLiteral("2.5"), "63"},
      {QStringLiteral("2.9999"), QStringLiteral("1"), "3"},  // 2.999 typed: three decimals at most
  };
  for (const auto& [fps, time, frames] : rates) {
    TypeInto(D::kFps, fps);
    TypeInto(D::kTime, time);
    EXPECT_EQ(Text(D::kFrameCount), frames) << fps.toStdString() << " x " << time.toStdString();
  }
  EXPECT_EQ(Text(D::kFps), "2.999");
  TypeInto(D::kFps, QStringLiteral("1a2"));
  EXPECT_EQ(Text(D::kFps), "12");

  Open("scene.pov", kCameraScene);
  TypeInto(D::kFps, QStringLiteral("3"));
  EnterInto(D::kStopLocation, QStringLiteral("<10,0,0>"));
  TypeInto(D::kVelocity, QStringLiteral("2.5"));
  EXPECT_EQ(Text(D::kFrameCount), "12");  // 10 units at 2.5 a second, 3 frames a second
  EnterInto(D::kStopLocation, QStringLiteral("<5,0,0>"));
  EXPECT_EQ(Text(D::kFrameCount), "6");
}

// Ease grays the acceleration and eases the move in and out: over four
// frames to x = 10, at 0.15625, 0.5, 0.84375 and 1 of the way.
TEST_F(CameraDialogTest, EaseStartsAndStopsTheMoveAtRest) {
  Open("scene.pov", kCameraScene);
  FillSeries(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("f"));
  QTest::mouseClick(Find<QCheckBox>(D::kEase), Qt::LeftButton);
  EXPECT_EQ(Find<QCheckBox>(D::kEase)->text(), "Ease");
  EXPECT_FALSE(Find(D::kAcceleration)->isEnabled());
  EXPECT_FALSE(Find<QSlider>(D::kTrackbar)->isEnabled());
  ClickWriteSeries();

  EXPECT_THAT(TakeBoxes(), IsEmpty());
  EXPECT_EQ(ReadFile(Folder() / "f000000.pov"),
            "camera { location <1.5625,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> "
            "rotate <0.0000,14.0625,0.0000> }\n");
  EXPECT_EQ(ReadFile(Folder() / "f000002.pov"),
            "camera { location <8.4375,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> "
            "rotate <0.0000,75.9375,0.0000> }\n");
  EXPECT_EQ(ReadFile(Folder() / "f000003.pov"), kFrameAtStop);
  EXPECT_TRUE(Find<QCheckBox>(D::kEase)->isChecked());  // kept for the next move
}

// The Focal Point field is the stop of a camera's focal_point: grayed
// without one, and moved with the camera with one.
TEST_F(CameraDialogTest, FocalPointFieldMovesACamerasFocalPoint) {
  EXPECT_FALSE(Find(D::kFocalPoint)->isEnabled());
  Open("scene.pov", "camera { location <0,0,0> look_at <0,0,1> focal_point <0,0,1> cam_angle <0,0,0> }\n");
  ASSERT_TRUE(Find(D::kFocalPoint)->isEnabled());
  TypeInto(D::kFocalPoint, QStringLiteral("<0,0,3>"));
  FillSeries(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("f"));
  ClickWriteSeries();
  EXPECT_THAT(TakeBoxes(), IsEmpty());
  EXPECT_EQ(ReadFile(Folder() / "f000000.pov"),
            "camera { location <5.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> focal_point "
            "<0.0000,0.0000,2.0000> rotate <0.0000,45.0000,0.0000> }\n");
  Open("plain.pov", kCameraScene);
  EXPECT_FALSE(Find(D::kFocalPoint)->isEnabled());
  EXPECT_EQ(Text(D::kFocalPoint), "");
}

// Multi Camera shows the via points below the template's controls, which
// keep their places: the typed stop is added as a via point, the list shows
// it, a point can be removed, and the series runs through the rest.
TEST_F(CameraDialogTest, MultiCameraAddsListsAndRemovesViaPoints) {
  Open("scene.pov", kCameraScene);
  const QRect writeButton = Find<QPushButton>(D::kCommandWriteSeries)->geometry();
  const int height = dialog_.height();
  EXPECT_FALSE(Find<QListWidget>(D::kViaList)->isVisible());
  QTest::mouseClick(Find<QCheckBox>(D::kMultiCamera), Qt::LeftButton);
  QApplication::processEvents();
  auto* list = Find<QListWidget>(D::kViaList);
  ASSERT_TRUE(list->isVisible());
  EXPECT_GT(dialog_.height(), height);
  EXPECT_EQ(Find<QPushButton>(D::kCommandWriteSeries)->geometry(), writeButton);
  EXPECT_EQ(Find<QPushButton>(D::kAddVia)->text(), "Add Stop");
  EXPECT_EQ(Find<QPushButton>(D::kRemoveVia)->text(), "Remove");
  EXPECT_EQ(Find<QCheckBox>(D::kStraightPath)->text(), "Straight");

  for (const auto& [location, angle] : {std::pair{"<4,0,0>", "<0,20,0>"}, {"<9,9,9>", ""}}) {
    EnterInto(D::kStopLocation, QString::fromLatin1(location));
    EnterInto(D::kStopLookAt, QStringLiteral("<0,0,1>"));
    EnterInto(D::kAngleStop, QString::fromLatin1(angle));
    QTest::mouseClick(Find<QPushButton>(D::kAddVia), Qt::LeftButton);
  }
  EXPECT_THAT(TakeBoxes(), IsEmpty());
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "<4,0,0>  <0,0,1>  <0,20,0>");
  EXPECT_EQ(list->item(1)->text(), "<9,9,9>  <0,0,1>");
  EXPECT_EQ(Text(D::kStopLocation), "");
  list->setCurrentRow(1);
  QTest::mouseClick(Find<QPushButton>(D::kRemoveVia), Qt::LeftButton);
  ASSERT_EQ(list->count(), 1);

  // Straight legs of 4 and 4: a frame every 2 units, the via angle reached with it.
  QTest::mouseClick(Find<QCheckBox>(D::kStraightPath), Qt::LeftButton);
  FillSeries(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("f"), QStringLiteral("<4,4,0>"),
             QStringLiteral("<0,0,1>"), QStringLiteral("<0,0,0>"));
  ClickWriteSeries();
  EXPECT_THAT(TakeBoxes(), IsEmpty());
  EXPECT_EQ(ReadFile(Folder() / "f000001.pov"),
            "camera { location <4.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> "
            "rotate <0.0000,20.0000,0.0000> }\n");
  EXPECT_EQ(ReadFile(Folder() / "f000002.pov"),
            "camera { location <4.0000,2.0000,0.0000> look_at <0.0000,0.0000,1.0000> "
            "rotate <0.0000,10.0000,0.0000> }\n");
  EXPECT_EQ(list->count(), 0);  // the next move starts without via points
}

// Every Alt+letter of each window belongs to one control or menu: the menu
// bar's titles and every button's, check box's, group box's and buddied
// label's mnemonic, all of them.
TEST_F(CameraDialogTest, EachAltLetterIsOneControls) {
  using Owners = std::map<QChar, QStringList>;
  EXPECT_EQ(suite::test_qt::Mnemonics(dialog_), (Owners{{QLatin1Char('f'), {"File"}},
                                                        {QLatin1Char('h'), {"Help"}},
                                                        {QLatin1Char('r'), {"Render"}},
                                                        {QLatin1Char('s'), {"Render Scene"}},
                                                        {QLatin1Char('w'), {"Write Series"}}}));
  // The About box and Object Settings have no Alt+letter at all.
  EXPECT_EQ(suite::test_qt::Mnemonics(CameraAboutDialog(&dialog_)), Owners{});
  EXPECT_EQ(suite::test_qt::Mnemonics(ObjectSettingsDialog(&dialog_)), Owners{});
}

TEST_F(CameraDialogTest, AccelerationAndTrackbarFollowEachOther) {
  auto* trackbar = Find<QSlider>(D::kTrackbar);
  TypeInto(D::kAcceleration, QStringLiteral("45"));
  EXPECT_EQ(trackbar->value(), 30);
  TypeInto(D::kAcceleration, QStringLiteral("-7"));
  EXPECT_EQ(trackbar->value(), -7);

  // The user moves the trackbar to the left end, then 15 steps right.
  trackbar->setFocus(Qt::TabFocusReason);
  QTest::keyClick(trackbar, Qt::Key_Home);
  EXPECT_EQ(Text(D::kAcceleration), "-30");
  for (int step = 0; step < 15; ++step) QTest::keyClick(trackbar, Qt::Key_Right);
  EXPECT_EQ(trackbar->value(), -15);
  EXPECT_EQ(Text(D::kAcceleration), "-15");
  EXPECT_EQ(dialog_.State().fields.acceleration, "-15");
}

TEST_F(CameraDialogTest, LeavingAStopFieldChecksItsText) {
  struct Case {
    int field;
    QString before;  // accepted first
    QString typed;
    bool refused;
    std::string CameraState::*accepted;
  };
  const Case cases[] = {
      {D::kStopLocation, "<4,5,6>", "1,2,3", true, &CameraState::acceptedStopLocation},
      {D::kStopLocation, "<4,5,6>", "<1,2,3>", false, &CameraState::acceptedStopLocation},
      {D::kStopLocation, "<4,5,6>", "", false, &CameraState::acceptedStopLocation},
      {D::kStopLookAt, "<4,5,6>", "<1,2>", true, &CameraState::acceptedStopLookAt},
      {D::kStopLookAt, "", " ,<,>, ", false, &CameraState::acceptedStopLookAt},
      {D::kAngleStop, "<0,0,0>", "<0,45>", true, &CameraState::acceptedStopAngle},
      {D::kAngleStop, "<0,0,0>", "<0,45,0>", false, &CameraState::acceptedStopAngle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    SCOPED_TRACE(c.typed.toStdString());
    EnterInto(c.field, c.before);
    EnterInto(c.field, c.typed);
    if (c.refused) {
      EXPECT_THAT(TakeBoxes(), ElementsAre(kInputError));
      EXPECT_EQ(Text(c.field), "");
      EXPECT_EQ(dialog_.State().*c.accepted, c.before.toStdString());
    } else {
      EXPECT_THAT(TakeBoxes(), IsEmpty());
      EXPECT_EQ(Text(c.field), c.typed.toStdString());
      EXPECT_EQ(dialog_.State().*c.accepted, c.typed.toStdString());
    }
  }
}

// The ten-frame example, started from the button while the angle is still
// being typed: the click takes the focus, so the angle is checked first.
TEST_F(CameraDialogTest, WriteSeriesButtonWritesTheSeriesAndLoadsTheLastFrame) {
  Open("scene.pov", kCameraScene);
  FillSeries(QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("f"));
  ClickWriteSeries();

  EXPECT_THAT(TakeBoxes(), IsEmpty());  // the reload of the last frame is silent
  std::set<std::string> expected{"scene.pov"};
  for (int frame = 0; frame < 10; ++frame) expected.insert("f00000" + std::to_string(frame) + ".pov");
  EXPECT_EQ(FilesInFolder(), expected);
  EXPECT_EQ(ReadFile(Folder() / "f000000.pov"),
            "camera { location <1.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> "
            "rotate <0.0000,9.0000,0.0000> }\n");
  EXPECT_EQ(ReadFile(Folder() / "f000009.pov"), kFrameAtStop);

  // The last frame is the open scene and the next move's start, its rotate
  // the start angle; the stops and the prefix are empty again, the frame
  // rate, time and frame count stay as typed for the next move.
  EXPECT_EQ(dialog_.windowTitle(), "Vistrel - f000009.pov");
  EXPECT_EQ(Text(D::kStartLocation), "<10.0000,0.0000,0.0000>");
  EXPECT_EQ(Text(D::kStartLookAt), "<0.0000,0.0000,1.0000>");
  EXPECT_EQ(Text(D::kAngleStart), "<0.0000,90.0000,0.0000>");
  for (const int field : {D::kStopLocation, D::kStopLookAt, D::kSeriesPrefix, D::kAngleStop, D::kVelocity}) {
    EXPECT_EQ(Text(field), "") << "field " << field;
  }
  EXPECT_EQ(Text(D::kFps), "10");
  EXPECT_EQ(Text(D::kTime), "1");
  EXPECT_EQ(Text(D::kFrameCount), "10");
  EXPECT_EQ(Text(D::kAcceleration), "");  // as Open left it
  EXPECT_EQ(Find<QSlider>(D::kTrackbar)->value(), 0);
  EXPECT_EQ(Find<QProgressBar>(D::kProgress)->value(), 0);
  EXPECT_EQ(dialog_.State().scene.loaded, "YES");
  EXPECT_EQ(dialog_.State().frameCounter, 0);
  EXPECT_EQ(dialog_.State().acceptedStopAngle, "<0,90,0>");
}

// The menu item leaves the focus where it is: the location being typed is not
// accepted, and the series moves to the one accepted before.
TEST_F(CameraDialogTest, WriteSeriesMenuItemDoesNotCheckTheFieldBeingEdited) {
  Open("scene.pov", kCameraScene);
  FillSeries(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("m"));
  EnterInto(D::kAngleStop, QStringLiteral("<0,90,0>"));
  TypeInto(D::kStopLocation, QStringLiteral("<9,9,9>"));
  dialog_.Command(D::kCommandWriteSeries)->trigger();

  EXPECT_THAT(TakeBoxes(), IsEmpty());
  EXPECT_EQ(ReadFile(Folder() / "m000000.pov"), kFrameAtStop);
  EXPECT_EQ(dialog_.State().acceptedStopLocation, "<10,0,0>");
}

// Alt+W clicks the button without a mouse: the button still takes the focus
// first, so the angle being typed is checked before the run, and a refused
// one ends the click with its box.
TEST_F(CameraDialogTest, WriteSeriesMnemonicChecksTheFieldBeingEdited) {
  Open("scene.pov", kCameraScene);
  FillSeries(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("k"));
  TypeInto(D::kAngleStop, QStringLiteral("<0,45>"));
  QTest::keyClick(Find(D::kAngleStop), Qt::Key_W, Qt::AltModifier);
  QTRY_COMPARE(prompts_.boxes.size(), std::size_t{1});
  EXPECT_THAT(TakeBoxes(), ElementsAre(kInputError));
  EXPECT_EQ(FilesInFolder(), std::set<std::string>{"scene.pov"});

  TypeInto(D::kAngleStop, QStringLiteral("<0,90,0>"));
  QTest::keyClick(Find(D::kAngleStop), Qt::Key_W, Qt::AltModifier);
  QTRY_COMPARE(dialog_.windowTitle(), QStringLiteral("Vistrel - k000000.pov"));
  EXPECT_THAT(TakeBoxes(), IsEmpty());
  EXPECT_EQ(ReadFile(Folder() / "k000000.pov"), kFrameAtStop);
}

TEST_F(CameraDialogTest, ObjectSettingsReachNoOutput) {
  Open("scene.pov", kCameraScene);
  FillSeries(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("o"));
  WithModal([this] { QTest::mouseClick(Find<QPushButton>(D::kObjects), Qt::LeftButton); },
            [](QWidget* modal) {
              auto* objects = qobject_cast<ObjectSettingsDialog*>(modal);
              ASSERT_NE(objects, nullptr);
              EXPECT_EQ(objects->windowTitle(), "Object Settings");
              auto* translate =
                  objects->findChild<QLineEdit*>(suite::qt::ControlName(ObjectSettingsDialog::kTranslate));
              QTest::keyClicks(translate, QStringLiteral("<1,2,3>"));
              QTest::mouseClick(objects->findChild<QPushButton*>(suite::qt::ControlName(ObjectSettingsDialog::kOk)),
                                Qt::LeftButton);
              EXPECT_EQ(objects->TranslateText(), "<1,2,3>");
            });
  ClickWriteSeries();

  EXPECT_THAT(TakeBoxes(), IsEmpty());
  EXPECT_EQ(ReadFile(Folder() / "o000000.pov"), kFrameAtStop);
}

TEST_F(CameraDialogTest, AboutShowsTheAboutBox) {
  WithModal([this] { dialog_.Command(D::kCommandAbout)->trigger(); },
            [](QWidget* modal) {
              EXPECT_EQ(modal->windowTitle(), "About Vistrel");
              QStringList texts;
              for (const QLabel* label : modal->findChildren<QLabel*>()) texts << label->text();
              EXPECT_TRUE(texts.contains("Vistrel Version 1.0b2")) << texts.join('|').toStdString();
              QTest::mouseClick(modal->findChild<QPushButton*>(suite::qt::ControlName(1)), Qt::LeftButton);
            });
}

TEST_F(CameraDialogTest, ExitAsksAndEndsOnlyOnYes) {
  prompts_.yesNoAnswers = {false};
  dialog_.Command(D::kCommandExit)->trigger();
  EXPECT_THAT(TakeBoxes(), ElementsAre(QuestionBox("Exit Vistrel", "Are you sure you want to exit?")));
  EXPECT_TRUE(dialog_.isVisible());

  prompts_.yesNoAnswers = {true};
  dialog_.Command(D::kCommandExit)->trigger();
  EXPECT_THAT(TakeBoxes(), ElementsAre(QuestionBox("Exit Vistrel", "Are you sure you want to exit?")));
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
}

TEST_F(CameraDialogTest, EscapeEndsWithoutAsking) {
  TypeInto(D::kStopLocation, QStringLiteral("1,2,3"));
  QTest::keyClick(Find(D::kStopLocation), Qt::Key_Escape);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
}

TEST_F(CameraDialogTest, CloseBoxEndsWithoutAsking) {
  dialog_.close();
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
}

TEST_F(CameraDialogTest, EnterInAFieldDoesNothing) {
  Open("scene.pov", kCameraScene);
  FillSeries(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("e"));
  for (const int field :
       {D::kStartLocation, D::kStartLookAt, D::kStopLocation, D::kStopLookAt, D::kFrameCount, D::kSeriesPrefix, D::kFps,
        D::kTime, D::kAngleStart, D::kAngleStop, D::kAcceleration, D::kVelocity}) {
    SCOPED_TRACE(field);
    QTest::mouseClick(Find(field), Qt::LeftButton);
    QTest::keyClick(Find(field), Qt::Key_Return);
    QTest::keyClick(Find(field), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(dialog_.isVisible());
  }
  EXPECT_EQ(FilesInFolder(), std::set<std::string>{"scene.pov"});
  EXPECT_EQ(dialog_.windowTitle(), "Vistrel - scene.pov");
}

// After a run the window stands ready: the last frame is the start of the
// next move, which needs only its stops, FPS, Time and prefix typed.
TEST_F(CameraDialogTest, TheNextMoveStartsFromTheLastFrame) {
  Open("scene.pov", kCameraScene);
  FillSeries(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("f"));
  ClickWriteSeries();
  ASSERT_EQ(dialog_.windowTitle(), "Vistrel - f000000.pov");

  FillSeries(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("g"), QStringLiteral("<10,0,4>"),
             QStringLiteral("<0,0,1>"), QStringLiteral("<0,0,0>"));
  ClickWriteSeries();

  EXPECT_THAT(TakeBoxes(), IsEmpty());
  EXPECT_EQ(ReadFile(Folder() / "g000000.pov"),
            "camera { location <10.0000,0.0000,2.0000> look_at <0.0000,0.0000,1.0000> "
            "rotate <0.0000,45.0000,0.0000> }\n");
  EXPECT_EQ(ReadFile(Folder() / "g000001.pov"),
            "camera { location <10.0000,0.0000,4.0000> look_at <0.0000,0.0000,1.0000> "
            "rotate <0.0000,0.0000,0.0000> }\n");
  EXPECT_EQ(Text(D::kAngleStart), "<0.0000,0.0000,0.0000>");
}

// Loop ticked, the trackbar at its right end: four frames out and back, eased.
// The tick survives the trackbar's move; the reload clears it with the rest.
TEST_F(CameraDialogTest, LoopAndTrackbarShapeTheSeries) {
  Open("scene.pov", kCameraScene);
  FillSeries(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("f"));
  QTest::mouseClick(Find<QCheckBox>(D::kLoop), Qt::LeftButton);
  auto* trackbar = Find<QSlider>(D::kTrackbar);
  trackbar->setFocus(Qt::TabFocusReason);
  QTest::keyClick(trackbar, Qt::Key_End);
  EXPECT_EQ(Text(D::kAcceleration), "30");
  EXPECT_TRUE(Find<QCheckBox>(D::kLoop)->isChecked());
  EXPECT_TRUE(dialog_.State().fields.loop);
  EnterInto(D::kAngleStop, QStringLiteral("<0,90,0>"));
  ClickWriteSeries();

  EXPECT_THAT(TakeBoxes(), IsEmpty());
  // Halfway out eased to a quarter, the stop, and back at the start.
  EXPECT_EQ(ReadFile(Folder() / "f000000.pov"),
            "camera { location <2.5000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> "
            "rotate <0.0000,22.5000,0.0000> }\n");
  EXPECT_EQ(ReadFile(Folder() / "f000001.pov"), kFrameAtStop);
  EXPECT_EQ(ReadFile(Folder() / "f000003.pov"),
            "camera { location <0.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> "
            "rotate <0.0000,0.0000,0.0000> }\n");
  EXPECT_EQ(dialog_.windowTitle(), "Vistrel - f000003.pov");
  EXPECT_EQ(Text(D::kStartLocation), "<0.0000,0.0000,0.0000>");
  // Loop and the acceleration stay for the next move.
  EXPECT_TRUE(Find<QCheckBox>(D::kLoop)->isChecked());
  EXPECT_EQ(Text(D::kAcceleration), "30");
  EXPECT_EQ(trackbar->value(), 30);
}

// Rotate swings the camera around its target: from 10 in front to 10 to the
// right, frame 0 of two stands at 45°. A stop location on the stop look_at
// point is refused before anything is written.
TEST_F(CameraDialogTest, RotateOrbitsAndRefusesACameraOnItsTarget) {
  const std::string scene = "camera { location <0,0,-10> look_at <0,0,0> cam_angle <0,0,0> }\n";
  const auto fill = [this](const QString& stopLocation, const QString& prefix) {
    FillSeries(QStringLiteral("2"), QStringLiteral("1"), prefix, stopLocation, QStringLiteral("<0,0,0>"));
    QTest::mouseClick(Find<QCheckBox>(D::kRotate), Qt::LeftButton);
    EXPECT_TRUE(dialog_.State().fields.rotate);
  };
  Open("scene.pov", scene);
  fill(QStringLiteral("<10,0,0>"), QStringLiteral("r"));
  ClickWriteSeries();
  EXPECT_THAT(TakeBoxes(), IsEmpty());
  EXPECT_EQ(ReadFile(Folder() / "r000000.pov"),
            "camera { location <7.0711,0.0000,-7.0711> look_at <0.0000,0.0000,0.0000> "
            "rotate <0.0000,45.0000,0.0000> }\n");
  EXPECT_EQ(ReadFile(Folder() / "r000001.pov"),
            "camera { location <10.0000,0.0000,0.0000> look_at <0.0000,0.0000,0.0000> "
            "rotate <0.0000,90.0000,0.0000> }\n");

  Open("scene.pov", scene);
  fill(QStringLiteral("<0,0,0>"), QStringLiteral("z"));
  ClickWriteSeries();
  EXPECT_THAT(TakeBoxes(), ElementsAre(WarningBox("Rotate Error",
                                                  "Rotate needs the camera away from the point it looks at, but the "
                                                  "stop location is the stop look_at point.")));
  EXPECT_EQ(FilesInFolder(), (std::set<std::string>{"scene.pov", "r000000.pov", "r000001.pov"}));
  EXPECT_EQ(dialog_.windowTitle(), "Vistrel - scene.pov");
}

// Template 102 in DejaVu Sans 10: a dialog unit is 8/4 px across (the 52
// letters' average advance is 8 px) and 15/8 px down (line height 15 px).
TEST_F(CameraDialogTest, ControlsStandAtTheirTemplatePixels) {
  if (QFontInfo(Find(D::kStopLocation)->font()).family() != "DejaVu Sans") {
    GTEST_SKIP() << "DejaVu Sans is not installed (scripts/install-deps installs fonts-dejavu-core)";
  }
  const std::pair<int, QRect> controls[] = {
      {D::kStartLocation, {100, 32, 86, 22}}, {D::kStopLocation, {314, 32, 86, 22}},
      {D::kSeriesPrefix, {106, 336, 52, 22}}, {D::kCommandWriteSeries, {464, 334, 104, 26}},
      {D::kProgress, {26, 369, 542, 23}},     {D::kTrackbar, {164, 253, 136, 34}},
      {D::kLoop, {458, 231, 64, 15}}};
  for (const auto& [number, pixels] : controls) {
    EXPECT_EQ(Find<QWidget>(number)->geometry(), pixels) << "control " << number;
  }
  // 297 x 222 units below the menu bar.
  EXPECT_EQ(dialog_.width(), 594);
  EXPECT_EQ(dialog_.height() - dialog_.findChild<QMenuBar*>()->height(), 416);

  // The About box, template 100 in DejaVu Sans 8 (7/4 and 13/8 px).
  CameraAboutDialog about(&dialog_);
  EXPECT_EQ(about.size(), QSize(319, 133));
  EXPECT_EQ(about.findChild<QPushButton*>(suite::qt::ControlName(CameraAboutDialog::kOk))->geometry(),
            QRect(249, 11, 56, 23));
}

// A long start vector shows its beginning, the whole text as its tooltip.
TEST_F(CameraDialogTest, StartFieldsShowTheBeginningAndTheWholeTextAsTooltip) {
  Open("scene.pov",
       "camera { location <-12.5000,3.2500,-6.0000> look_at <100.0000,200.0000,-300.0000> cam_angle <0,0,0> }\n");
  for (const auto& [number, text] : {std::pair{D::kStartLocation, "<-12.5000,3.2500,-6.0000>"},
                                     std::pair{D::kStartLookAt, "<100.0000,200.0000,-300.0000>"}}) {
    SCOPED_TRACE(number);
    QLineEdit* field = Find(number);
    EXPECT_EQ(field->text(), text);
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(field->toolTip(), text);
  }
  // The written series' last frame is shown the same way.
  FillSeries(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("<10.5,-20.25,30.125>"));
  ClickWriteSeries();
  EXPECT_EQ(Text(D::kStartLocation), "<10.5000,-20.2500,30.1250>");
  EXPECT_EQ(Find(D::kStartLocation)->cursorPosition(), 0);
  EXPECT_EQ(Find(D::kStartLocation)->toolTip(), "<10.5000,-20.2500,30.1250>");
}

// The File Series field keeps its 26 units (52 px in DejaVu Sans 10): typing
// scrolls it to the end, where the cursor is, and the tooltip holds it all.
TEST_F(CameraDialogTest, FileSeriesFieldShowsTheEndWhileTypingAndTheWholeTextAsTooltip) {
  QLineEdit* prefix = Find(D::kSeriesPrefix);
  TypeInto(D::kSeriesPrefix, QStringLiteral("guiorbit"));
  EXPECT_EQ(prefix->cursorPosition(), 8);
  EXPECT_EQ(prefix->toolTip(), "guiorbit");
  prefix->repaint();  // the field scrolls to its cursor as it paints
  const int cursorX = prefix->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  EXPECT_GT(cursorX, 0);
  EXPECT_LT(cursorX, prefix->width()) << "the end is out of sight";
  if (QFontInfo(prefix->font()).family() == "DejaVu Sans") {
    EXPECT_EQ(prefix->width(), 52);
  }
  QTest::keyClick(prefix, Qt::Key_Backspace);
  EXPECT_EQ(prefix->toolTip(), "guiorbi");
}

TEST_F(CameraDialogTest, TheFocusStartsInStopCamPos) { EXPECT_EQ(QApplication::focusWidget(), Find(D::kStopLocation)); }

TEST_F(CameraDialogTest, CtrlOOpensAScene) {
  WriteFile(Folder() / "scene.pov", kCameraScene);
  prompts_.openAnswers.push_back((Folder() / "scene.pov").string());
  QTest::keyClick(Find(D::kFps), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialog_.windowTitle(), "Vistrel - scene.pov");
}

// Ctrl+S in the window is the Write Series button: the stop field being
// edited is checked first.
TEST_F(CameraDialogTest, CtrlSChecksTheFieldBeingEditedAndWritesTheSeries) {
  Open("scene.pov", kCameraScene);
  FillSeries(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("s"));
  TypeInto(D::kAngleStop, QStringLiteral("<0,45>"));
  QTest::keyClick(Find(D::kAngleStop), Qt::Key_S, Qt::ControlModifier);
  EXPECT_THAT(TakeBoxes(), ElementsAre(kInputError));
  EXPECT_EQ(FilesInFolder(), std::set<std::string>{"scene.pov"});

  TypeInto(D::kAngleStop, QStringLiteral("<0,90,0>"));
  QTest::keyClick(Find(D::kAngleStop), Qt::Key_S, Qt::ControlModifier);
  EXPECT_THAT(TakeBoxes(), IsEmpty());
  EXPECT_EQ(ReadFile(Folder() / "s000000.pov"), kFrameAtStop);
}

TEST_F(CameraDialogTest, CtrlQAsksToExit) {
  prompts_.yesNoAnswers = {false};
  QTest::keyClick(Find(D::kFps), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_THAT(TakeBoxes(), ElementsAre(QuestionBox("Exit Vistrel", "Are you sure you want to exit?")));
  EXPECT_TRUE(dialog_.isVisible());
}

TEST_F(CameraDialogTest, MultiCameraKeepsTheTick) {
  auto* box = Find<QCheckBox>(D::kMultiCamera);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(dialog_.State().fields.multiCamera);
}

// What the window shows before anything is done: the template's texts, limits
// and states, and the grayed Render menu.
TEST_F(CameraDialogTest, ControlsHaveTheirTemplateTextsLimitsAndStates) {
  struct EditCase {
    int number;
    int maxLength;  // 32767: no limit
    bool readOnly;
    bool enabled;
  };
  for (const EditCase& c : {EditCase{D::kStartLocation, 32767, true, true},
                            {D::kStartLookAt, 32767, true, true},
                            {D::kStopLocation, 50, false, true},
                            {D::kStopLookAt, 50, false, true},
                            {D::kFrameCount, 10, true, true},
                            {D::kSeriesPrefix, 32767, false, true},
                            {D::kFps, 6, false, true},
                            {D::kTime, 12, false, true},
                            {D::kAngleStart, 50, false, true},
                            {D::kAngleStop, 50, false, true},
                            {D::kFocalPoint, 32767, false, false},
                            {D::kAcceleration, 5, false, true},
                            {D::kVelocity, 12, false, true}}) {
    SCOPED_TRACE(c.number);
    QLineEdit* field = Find(c.number);
    EXPECT_EQ(field->maxLength(), c.maxLength);
    EXPECT_EQ(field->isReadOnly(), c.readOnly);
    EXPECT_EQ(field->isEnabled(), c.enabled);
  }
  struct ButtonCase {
    int number;
    const char* text;
    bool enabled;
  };
  for (const ButtonCase& c : {ButtonCase{D::kRenderScene, "Render &Scene", false},
                              {D::kCommandWriteSeries, "&Write Series", true},
                              {D::kObjects, "Objects", true}}) {
    EXPECT_EQ(Find<QPushButton>(c.number)->text(), c.text);
    EXPECT_EQ(Find<QPushButton>(c.number)->isEnabled(), c.enabled);
  }
  for (const ButtonCase& c :
       {ButtonCase{D::kLoop, "Loop", true}, {D::kRotate, "Rotate", true}, {D::kMultiCamera, "Multi Camera", true}}) {
    EXPECT_EQ(Find<QCheckBox>(c.number)->text(), c.text);
    EXPECT_EQ(Find<QCheckBox>(c.number)->isEnabled(), c.enabled);
    EXPECT_FALSE(Find<QCheckBox>(c.number)->isChecked());
  }
  auto* defaultButton = Find<QPushButton>(D::kDefault);
  EXPECT_TRUE(defaultButton->isDefault());
  EXPECT_TRUE(defaultButton->isHidden());

  QStringList groups;
  for (const QGroupBox* group : dialog_.findChildren<QGroupBox*>()) groups << group->title();
  EXPECT_TRUE(groups.contains("Start / Current  Position")) << groups.join('|').toStdString();

  auto* trackbar = Find<QSlider>(D::kTrackbar);
  EXPECT_EQ(trackbar->orientation(), Qt::Horizontal);
  EXPECT_EQ(trackbar->minimum(), -30);
  EXPECT_EQ(trackbar->maximum(), 30);
  EXPECT_EQ(trackbar->tickInterval(), 5);
  EXPECT_EQ(trackbar->tickPosition(), QSlider::TicksAbove);
  EXPECT_EQ(Text(D::kAcceleration), "0");

  QStringList menus;
  for (const QAction* menu : dialog_.findChild<QMenuBar*>()->actions()) {
    menus << menu->text() + (menu->isEnabled() ? "" : " (grayed)");
  }
  EXPECT_EQ(menus, QStringList({"&File", "&Render (grayed)", "&Help"}));
  for (const int item :
       {D::kCommandRenderCurrent, D::kCommandRenderFree, D::kCommandRenderSeries, D::kCommandRenderStop}) {
    EXPECT_FALSE(dialog_.Command(item)->isEnabled());
  }
  EXPECT_EQ(dialog_.Command(D::kCommandExit)->text(), "E&xit");
  EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize());  // a fixed frame
}

// Every text the user reads on the window and its two small dialogs, in
// template order: labels, group box titles, menu items with their prompts.
TEST_F(CameraDialogTest, LabelsGroupBoxesAndMenusHaveTheirTemplateTexts) {
  QStringList labels;
  for (const QLabel* label : dialog_.findChildren<QLabel*>()) labels << label->text();
  EXPECT_EQ(labels.join('|').toStdString(),
            "Cam Pos:|Cam Pos:|Look At:|Look At:|Frm:|File Series:|FPS:|Time:|Angle Start:|Angle Stop:|"
            "Focal Point:|Acceleration:|Velocity:");
  QStringList groups;
  for (const QGroupBox* group : dialog_.findChildren<QGroupBox*>()) groups << group->title();
  groups.sort();  // each box lies beneath the controls it frames, out of template order
  // The template's six, and Multi Camera's Via Points below them.
  EXPECT_EQ(groups.join('|').toStdString(),
            "Animation Controls|Camera Angle|File Selections|Preview|Start / Current  Position|Stop Position|"
            "Via Points");
  EXPECT_EQ(Find<QPushButton>(D::kDefault)->text(), "DEFAULT");

  struct MenuCase {
    int command;
    const char* text;
    const char* prompt;
    const char* shortcut;  // shown beside the text
  };
  for (const MenuCase& c : {MenuCase{D::kCommandOpen, "&Open", "Open A File", "Ctrl+O"},
                            {D::kCommandWriteSeries, "&Write Series", "Write out the file series", "Ctrl+S"},
                            {D::kCommandExit, "E&xit", "Quit the Program", "Ctrl+Q"},
                            {D::kCommandRenderCurrent, "&Current", "", ""},
                            {D::kCommandRenderFree, "&Free", "", ""},
                            {D::kCommandRenderSeries, "&Series", "Render the series of Images", ""},
                            {D::kCommandRenderStop, "S&top", "Render the stop position", ""},
                            {D::kCommandAbout, "&About", "", ""}}) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(dialog_.Command(c.command)->text(), c.text);
    EXPECT_EQ(dialog_.Command(c.command)->statusTip(), c.prompt);
    EXPECT_EQ(dialog_.Command(c.command)->shortcut().toString(), c.shortcut);
  }
  QStringList file;
  for (const QAction* item : dialog_.findChild<QMenuBar*>()->actions().constFirst()->menu()->actions()) {
    file << (item->isSeparator() ? QStringLiteral("-") : item->text());
  }
  EXPECT_EQ(file.join('|').toStdString(), "&Open|&Write Series|-|E&xit");

  CameraAboutDialog about(&dialog_);
  EXPECT_EQ(about.windowTitle(), "About Vistrel");
  EXPECT_EQ(about.findChildren<QLabel*>().at(1)->text(), "Vistrel Version 1.0b2");
  auto* aboutOk = about.findChild<QPushButton*>(suite::qt::ControlName(CameraAboutDialog::kOk));
  ASSERT_NE(aboutOk, nullptr);
  EXPECT_EQ(aboutOk->text(), "OK");
  EXPECT_TRUE(aboutOk->isDefault());

  ObjectSettingsDialog objects(&dialog_);
  EXPECT_EQ(objects.windowTitle(), "Object Settings");
  QStringList objectLabels;
  for (const QLabel* label : objects.findChildren<QLabel*>()) objectLabels << label->text();
  EXPECT_EQ(objectLabels.join('|').toStdString(), "OBJECTS|Translate|Rotate|Scale");
  EXPECT_EQ(objects.findChild<QGroupBox*>()->title(), "Animate");
  for (const int field :
       {ObjectSettingsDialog::kTranslate, ObjectSettingsDialog::kRotate, ObjectSettingsDialog::kScale}) {
    EXPECT_EQ(objects.findChild<QLineEdit*>(suite::qt::ControlName(field))->maxLength(), 30) << field;
  }
  auto* objectsOk = objects.findChild<QPushButton*>(suite::qt::ControlName(ObjectSettingsDialog::kOk));
  EXPECT_EQ(objectsOk->text(), "OK");
  EXPECT_TRUE(objectsOk->isDefault());
  EXPECT_EQ(objects.findChild<QPushButton*>(suite::qt::ControlName(ObjectSettingsDialog::kCancel))->text(), "Cancel");
}

// Every check before a series, reached from the window: each case leaves out
// one input of an otherwise complete series and expects that check's box and
// no file.
struct CheckCase {
  const char* name;
  std::string scene;  // empty: no scene is opened
  const char* omit;   // the input left out, if any
  QString fps;
  QString time;
  std::vector<MessageBoxRequest> boxes;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class SeriesCheckTest : public CameraDialogTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SeriesCheckTest, StopsBeforeAnyFile) {
  const CheckCase& c = GetParam();
  const std::string omit = c.omit;
  if (!c.scene.empty()) Open("scene.pov", c.scene);
  if (omit != "frames") {
    TypeInto(D::kFps, c.fps);
    TypeInto(D::kTime, c.time);
  }
  if (omit != "prefix") TypeInto(D::kSeriesPrefix, QStringLiteral("c"));
  if (omit != "stop location") EnterInto(D::kStopLocation, QStringLiteral("<1,1,1>"));
  if (omit != "stop look-at") EnterInto(D::kStopLookAt, QStringLiteral("<2,2,2>"));
  if (omit != "stop angle") EnterInto(D::kAngleStop, QStringLiteral("<3,3,3>"));
  ClickWriteSeries();

  EXPECT_EQ(TakeBoxes(), c.boxes);
  EXPECT_EQ(FilesInFolder(), c.scene.empty() ? std::set<std::string>{} : std::set<std::string>{"scene.pov"});
}

const std::string kNoLocationScene = "camera { look_at <0,0,1> cam_angle <0,0,0> }\n";
const std::string kNoLookAtScene = "camera { location <0,0,0> cam_angle <0,0,0> }\n";

INSTANTIATE_TEST_SUITE_P(
    EveryCheck, SeriesCheckTest,
    ::testing::Values(
        CheckCase{"NoScene", "", "", "1", "1", {WarningBox("No File Error", "You must first load a file")}},
        CheckCase{"NoFrameCount",
                  kCameraScene,
                  "frames",
                  "",
                  "",
                  {WarningBox("Missing Steps", "You must first give a number of steps.")}},
        CheckCase{"NoPrefix",
                  kCameraScene,
                  "prefix",
                  "1",
                  "1",
                  {WarningBox("Missing Prefix", "You must first enter a Series Prefix")}},
        CheckCase{"NoStartLocation",
                  kNoLocationScene,
                  "",
                  "1",
                  "1",
                  {OkBox("Parse Error", "Error looking for location."),
                   WarningBox("File Not Loaded or Invalid Data", "You must first open a .pov file")}},
        CheckCase{"NoStopLocation",
                  kCameraScene,
                  "stop location",
                  "1",
                  "1",
                  {WarningBox("Missing Location", "You must first enter an ending camera location\n<x,y,z>")}},
        // A camera without a look_at opens without a box; a stop look_at for
        // it is refused.
        CheckCase{"NoStartLookAt", kNoLookAtScene, "", "1", "1", {OkBox("Parse Error", "Error looking for look_at.")}},
        CheckCase{"NoStopLookAt",
                  kCameraScene,
                  "stop look-at",
                  "1",
                  "1",
                  {WarningBox("Missing Ending Position", "You must first enter an ending\nlook at position\n<x,y,z>")}},
        // The angle, the frame count's range and zero frames: the core's checks
        // after the seven.
        CheckCase{"NoStopAngle",
                  kCameraScene,
                  "stop angle",
                  "1",
                  "1",
                  {WarningBox("Missing Angle", "You must first enter an ending camera angle\n<x,y,z>")}},
        CheckCase{"ZeroFrames",
                  kCameraScene,
                  "",
                  "0",
                  "5",
                  {WarningBox("Step Size Error", "Step Size needs to be larger than 0")}},
        CheckCase{
            "TooManyFrames", kCameraScene, "", "99", "99999999", {WarningBox("Step Size Error", "Too many frames")}}),
    [](const ::testing::TestParamInfo<CheckCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace vistrel::ui
