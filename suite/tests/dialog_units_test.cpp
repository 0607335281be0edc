// Dialog units in pixels for the pinned font, DejaVu Sans: its 52 letters
// average 7 px at 8 points and 8 px at 10 points (353 and 417 px in all), and
// its lines are 13 and 15 px high. A quarter of the average across and an
// eighth of the height down, rounded to the nearest pixel.

#include <string>

#include <QFontInfo>
#include <gtest/gtest.h>

#include "suite/qt/dialog_units.h"

namespace suite::qt {
namespace {

struct UnitsCase {
  int pointSize;
  int units;
  int across;  // pixels of `units` horizontal units
  int down;    // pixels of `units` vertical units
};

class DialogUnitsTest : public testing::TestWithParam<UnitsCase> {};

TEST_P(DialogUnitsTest, TurnUnitsIntoThePinnedFontsPixels) {
  const QFont font = TemplateFont(GetParam().pointSize);
  if (QFontInfo(font).family() != QString::fromLatin1(kTemplateFamily)) {
    GTEST_SKIP() << "DejaVu Sans is not installed (scripts/install-deps installs fonts-dejavu-core)";
  }
  const DialogUnits units(font);
  EXPECT_EQ(units.X(GetParam().units), GetParam().across);
  EXPECT_EQ(units.Y(GetParam().units), GetParam().down);
}

INSTANTIATE_TEST_SUITE_P(DejaVuSans, DialogUnitsTest,
                         testing::Values(UnitsCase{8, 1, 2, 2}, UnitsCase{8, 4, 7, 7}, UnitsCase{8, 8, 14, 13},
                                         UnitsCase{8, 82, 144, 133}, UnitsCase{8, 254, 445, 413},
                                         UnitsCase{10, 1, 2, 2}, UnitsCase{10, 4, 8, 8}, UnitsCase{10, 8, 16, 15},
                                         UnitsCase{10, 297, 594, 557}),
                         [](const testing::TestParamInfo<UnitsCase>& param) {
                           return "Points" + std::to_string(param.param.pointSize) + "Units" +
                                  std::to_string(param.param.units);
                         });

// Both corners of a rectangle are mapped, so neighbours meet without gaps.
TEST(DialogUnitsRectTest, MapsBothCorners) {
  const QFont font = TemplateFont(8);
  if (QFontInfo(font).family() != QString::fromLatin1(kTemplateFamily)) {
    GTEST_SKIP() << "DejaVu Sans is not installed (scripts/install-deps installs fonts-dejavu-core)";
  }
  const DialogUnits units(font);
  EXPECT_EQ(units.Rect(1, 1, 1, 1), QRect(2, 2, 2, 1));
  EXPECT_EQ(units.Rect(2, 2, 1, 1), QRect(4, 3, 1, 2));
  EXPECT_EQ(units.Size(254, 124), QSize(445, 202));
}

}  // namespace
}  // namespace suite::qt
