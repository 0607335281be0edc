// QtPrompts, the prompts the program really shows: the QMessageBox and the
// QFileDialog carry the title, text, icon, buttons and filters asked for.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qt_prompts.h"
#include "suite/testing/qt_modal.h"
#include "suite/testing/test_files.h"

namespace vistrel::ui {
namespace {

using suite::test_qt::OnModal;

// Opens the real modal dialogs and looks at them from inside. In each test OnModal takes two
// functions: one makes the blocking QtPrompts call, the other gets the dialog that call has
// opened, checks it and closes it, so that the call can return its answer. Without that closing
// step the call would not come back. The message boxes run through a table of requests; the file
// dialog is accepted once and cancelled once with the same request.
TEST(QtPromptsTest, MessageBoxesHaveTheirTitleTextIconAndButtons) {
  struct Case {
    MessageBoxRequest request;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton answer;
    // The answer the caller gets: true for OK and Yes, false for No.
    bool answeredYesOrOk;
  };
  const Case cases[] = {
      {{"Cannot open: <b>f000000.pov</b>", "File Open Error", BoxIcon::None, BoxButtons::Ok},
       QMessageBox::NoIcon,
       QMessageBox::Ok,
       QMessageBox::Ok,
       true},
      {{"Error with Stop Camera Input format\nie: <x,y,z>", "Input Error", BoxIcon::Warning, BoxButtons::Ok},
       QMessageBox::Warning,
       QMessageBox::Ok,
       QMessageBox::Ok,
       true},
      {{"This scene has 2 cameras; vistrel moves the first, at line 2.", "Camera", BoxIcon::Information,
        BoxButtons::Ok},
       QMessageBox::Information,
       QMessageBox::Ok,
       QMessageBox::Ok,
       true},
      {{"Are you sure you want to exit?", "Exit Vistrel", BoxIcon::Question, BoxButtons::YesNo},
       QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No,
       QMessageBox::Yes,
       true},
      {{"Are you sure you want to exit?", "Exit Vistrel", BoxIcon::Question, BoxButtons::YesNo},
       QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No,
       QMessageBox::No,
       false},
  };
  QtPrompts prompts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.title);
    // Starts as the opposite of what is expected, so an answer that is never set fails the check.
    bool answer = !c.answeredYesOrOk;
    OnModal<QMessageBox>([&] { answer = prompts.ShowMessageBox(c.request); },
                         [&](QMessageBox& box) {
                           EXPECT_EQ(box.windowTitle().toStdString(), c.request.title);
                           EXPECT_EQ(box.text().toStdString(), c.request.text);
                           // Texts such as <b>f000000.pov</b> and <x,y,z> would lose their
                           // bracketed parts if Qt took them for rich text.
                           EXPECT_EQ(box.textFormat(), Qt::PlainText);
                           EXPECT_EQ(box.icon(), c.icon);
                           // Compared as a whole set, so an extra button fails as well as a
                           // missing one.
                           EXPECT_EQ(box.standardButtons(), c.buttons);
                           QTest::mouseClick(box.button(c.answer), Qt::LeftButton);
                         });
    EXPECT_EQ(answer, c.answeredYesOrOk);
  }
}

TEST(QtPromptsTest, TheOpenDialogOffersTheSceneFiltersAndWantsAnExistingFile) {
  const suite::test_files::TempDir folder;
  const std::string scene = folder.Write("scene.pov", "camera { location <0,0,0> }\n");
  // The 0 picks the first filter as the selected one, and "pov" is the suffix for a name typed
  // without one.
  const FileDialogRequest request{
      "Open POV File", {{"POVRAY Scene Files", "*.pov"}, {"All Files", "*.*"}}, 0, "pov", true, folder.path().string()};
  QtPrompts prompts;
  std::string chosen;
  OnModal<QFileDialog>([&] { chosen = prompts.AskOpenFileName(request); },
                       [&](QFileDialog& dialog) {
                         EXPECT_EQ(dialog.windowTitle(), "Open POV File");
                         // Each pair of name and pattern becomes one filter, "NAME (PATTERN)"; the
                         // bar only joins them for the comparison.
                         EXPECT_EQ(dialog.nameFilters().join('|').toStdString(),
                                   "POVRAY Scene Files (*.pov)|All Files (*.*)");
                         EXPECT_EQ(dialog.selectedNameFilter(), "POVRAY Scene Files (*.pov)");
                         EXPECT_EQ(dialog.defaultSuffix(), "pov");
                         EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
                         EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
                         EXPECT_EQ(dialog.directory().absolutePath().toStdString(), folder.path().string());
                         dialog.selectFile(QString::fromStdString(scene));
                         // QFileDialog makes accept() protected, while QDialog's is public. The
                         // call is virtual, so the file dialog's own accept still runs.
                         static_cast<QDialog&>(dialog).accept();  // the Open button
                       });
  EXPECT_EQ(chosen, scene);

  // chosen still holds the scene's path from the first round, so an empty result can only come
  // from this call.
  OnModal<QFileDialog>([&] { chosen = prompts.AskOpenFileName(request); },
                       [](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(chosen, "") << "a cancelled dialog answers an empty path";
}

}  // namespace
}  // namespace vistrel::ui
