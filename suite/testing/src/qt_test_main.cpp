// The window tests of every program need a QApplication, on Qt's offscreen
// platform whatever the environment says (the platform is chosen here and not
// by the tests' ENVIRONMENT, which gtest_discover_tests cannot give two
// variables); listing the tests does not.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
