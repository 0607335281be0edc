// The window tests need one QApplication; listing the tests needs none (and
// no platform), so it is made only for a run.

#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<QApplication> app;
  if (!testing::GTEST_FLAG(list_tests)) {
    app = std::make_unique<QApplication>(argc, argv);
  }
  return RUN_ALL_TESTS();
}
