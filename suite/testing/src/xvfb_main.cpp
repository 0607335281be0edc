// The tests of a real X server: run as they are when DISPLAY names one, and
// otherwise run again inside xvfb-run (a screen of 1024 x 768 at 24 bits),
// so that what is tested is what a user sees. Without a display and without
// xvfb-run every test skips (each checks DISPLAY first). Listing the tests
// needs no display.

#include <QApplication>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (std::getenv("DISPLAY") == nullptr && std::getenv("SUITE_XVFB_CHILD") == nullptr &&
      std::system("command -v xvfb-run > /dev/null 2>&1") == 0) {
    std::string command = "SUITE_XVFB_CHILD=1 xvfb-run -a -s '-screen 0 1024x768x24' '" + std::string(argv[0]) + "'";
    // InitGoogleTest took the test flags out of argv; the child runs the
    // tests they chose (ctest runs one test a time), not every test.
    command += " '--gtest_filter=" + GTEST_FLAG_GET(filter) + "'";
    if (GTEST_FLAG_GET(also_run_disabled_tests)) command += " --gtest_also_run_disabled_tests";
    for (int i = 1; i < argc; ++i) command += " '" + std::string(argv[i]) + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }
  if (std::getenv("DISPLAY") == nullptr) return RUN_ALL_TESTS();
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
