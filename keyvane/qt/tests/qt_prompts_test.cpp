// QtPrompts, the program's own prompts: the real QMessageBox and QFileDialog
// carry what the window asks for.

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include "qt_prompts.h"
#include "window_fixture.h"

namespace keyvane::ui {
namespace {

// Describes the open dialog that two tests share. The start filter index counts from zero, so 1
// selects "POVRay Scene", and the last member asks for a file that exists.
const FileDialogRequest kRequest{
    "Open POV File", {{"Keyvane Data File", "*.kvd", ""}, {"POVRay Scene", "*.pov", ""}}, 1, "pov", true};

TEST(QtPromptsTest, AMessageBoxHasTheTitleTextIconAndOkButton) {
  // One QtPrompts serves all three passes, so each box must get its icon from its own request and
  // not keep one from the box before.
  QtPrompts prompts;
  for (BoxIcon icon : {BoxIcon::None, BoxIcon::Exclamation, BoxIcon::Information}) {
    // The first callable opens the box and the second works on it while it is up. The second has
    // to close the box, because a modal call returns only then.
    OnModal<QMessageBox>(
        [&] {
          prompts.ShowMessageBox({"Error opening <b>x</b>.", "Error:", icon, BoxButtons::Ok});
        },
        [&](QMessageBox& box) {
          EXPECT_EQ(box.windowTitle(), "Error:");
          EXPECT_EQ(box.text(), "Error opening <b>x</b>.");
          // Left to itself, QMessageBox guesses the format and would show the tags in this text as
          // bold type. text() returns the same string in either format, so only this check catches
          // that.
          EXPECT_EQ(box.textFormat(), Qt::PlainText);
          const QMessageBox::Icon expected = icon == BoxIcon::Exclamation   ? QMessageBox::Warning
                                             : icon == BoxIcon::Information ? QMessageBox::Information
                                                                            : QMessageBox::NoIcon;
          EXPECT_EQ(box.icon(), expected);
          // Compares the whole set of buttons, so an extra Cancel fails as surely as a missing OK.
          EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
          QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        });
  }
}

TEST(QtPromptsTest, TheOpenDialogOffersTheFiltersAndWantsAnExistingFile) {
  TempDir dir;
  // The file has to be on disk before the dialog opens, since a QFileDialog in ExistingFile mode
  // does not accept a name that is not there.
  const std::string scene = dir.Write("scene.pov", "#declare A = 1\n");
  QtPrompts prompts;
  std::string chosen;
  OnModal<QFileDialog>(
      [&] { chosen = prompts.AskOpenFileName(kRequest); },
      [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Open POV File");
        EXPECT_EQ(dialog.nameFilters(), QStringList({"Keyvane Data File (*.kvd)", "POVRay Scene (*.pov)"}));
        EXPECT_EQ(dialog.selectedNameFilter(), "POVRay Scene (*.pov)");
        EXPECT_EQ(dialog.defaultSuffix(), "pov");
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        dialog.selectFile(QString::fromStdString(scene));
        // QFileDialog declares accept() protected while QDialog has it public, so the cast gives
        // access. The call is virtual and still runs QFileDialog's own checks.
        static_cast<QDialog&>(dialog).accept();  // the OK button
      });
  EXPECT_EQ(chosen, scene);
  // Here chosen still holds the scene's path from the first call, so the empty result below proves
  // that cancelling returned an empty name.
  OnModal<QFileDialog>([&] { chosen = prompts.AskOpenFileName(kRequest); },
                       [](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(chosen, "");
}

TEST(QtPromptsTest, TheSaveDialogTakesANewNameAndReplacesWithoutAsking) {
  TempDir dir;
  FileDialogRequest request = kRequest;
  request.mustExist = false;
  request.defaultSuffix = "kvf";
  QtPrompts prompts;
  std::string chosen;
  OnModal<QFileDialog>([&] { chosen = prompts.AskSaveFileName(request); },
                       [&](QFileDialog& dialog) {
                         EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
                         EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
                         // Without this option QFileDialog itself asks before it accepts the name
                         // of an existing file. The test checks the option and overwrites nothing.
                         EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
                         EXPECT_EQ(dialog.defaultSuffix(), "kvf");
                         // The name has no extension, so "anim" with the suffix "kvf" must come
                         // back as "anim.kvf".
                         dialog.selectFile(QString::fromStdString((dir.path() / "anim").string()));
                         static_cast<QDialog&>(dialog).accept();  // the OK button
                       });
  EXPECT_EQ(chosen, (dir.path() / "anim.kvf").string()) << "a typed name gets the default extension";
}

struct SuffixCase {
  const char* name;
  int filterSteps;  // Down presses in the file type list from the first filter
  // The file name expected in the temporary directory, extension included.
  const char* saved;
};

class SaveSuffixTest : public testing::TestWithParam<SuffixCase> {};

// A bare name gets the extension of the filter the user picks in the dialog;
// a filter without one of its own gives the request's default.
TEST_P(SaveSuffixTest, ABareNameGetsTheSelectedFiltersExtension) {
  TempDir dir;
  // The dialog starts on filter 0, so the steps count from there. The default "txt" belongs to
  // none of the filters, so a name ending in it can only have come from the default.
  const FileDialogRequest request{"Save Keyvane File",
                                  {{"Keyvane Data File", "*.kvd", "kvd"},
                                   {"Keyvane Scene File", "*.kvf", "kvf"},
                                   {"POVRay Series", "*.pov", "pov"},
                                   {"Any Name", "*", ""}},
                                  0,
                                  "txt",
                                  false};
  QtPrompts prompts;
  std::string chosen;
  OnModal<QFileDialog>([&] { chosen = prompts.AskSaveFileName(request); },
                       [&](QFileDialog& dialog) {
                         // This is the object name Qt gives the type list in its own widget
                         // dialog; a native platform dialog has no such child.
                         auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                         ASSERT_NE(types, nullptr);
                         // Key presses change the filter as a user would, and they send the combo
                         // box's activated signal, which setting the index from code does not. Two
                         // steps go from "*.kvd" past "*.kvf" to "*.pov".
                         for (int step = 0; step < GetParam().filterSteps; ++step) {
                           QTest::keyClick(types, Qt::Key_Down);
                         }
                         dialog.selectFile(QString::fromStdString((dir.path() / "proj").string()));
                         static_cast<QDialog&>(dialog).accept();  // the OK button
                       });
  EXPECT_EQ(chosen, (dir.path() / GetParam().saved).string());
}

// Steps 0 to 3 reach each of the four filters once; the last one falls back to "txt".
INSTANTIATE_TEST_SUITE_P(Filters, SaveSuffixTest,
                         testing::Values(SuffixCase{"Project", 0, "proj.kvd"}, SuffixCase{"SceneFile", 1, "proj.kvf"},
                                         SuffixCase{"Series", 2, "proj.pov"}, SuffixCase{"NoSuffix", 3, "proj.txt"}),
                         CaseName());

}  // namespace
}  // namespace keyvane::ui
