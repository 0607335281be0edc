// The finders of both programs read each text of readings.h as POV-Ray does.
#include <gtest/gtest.h>

#include <keyvane/declarations.h>
#include <vistrel/keyword_search.h>

#include "readings.h"

namespace {

using scanner_readings::Reading;

class ReadingsTest : public ::testing::TestWithParam<Reading> {};

TEST_P(ReadingsTest, BothProgramsReadTheTextAsPovRayDoes) {
  const Reading& reading = GetParam();
  std::vector<std::string> declared;
  // The names are collected in the order they are found, and the comparison of vectors below
  // checks that order and any repeats as well.
  for (const keyvane::DeclarationSpan& span : keyvane::FindDeclarations(reading.scene)) {
    declared.emplace_back(span.name);
  }
  EXPECT_EQ(declared, reading.declared) << "keyvane";
  const std::string lower = vistrel::LowercaseText(reading.scene);
  // A scene without a camera has an empty text in the table, which a search that finds nothing
  // must match.
  EXPECT_EQ(vistrel::FindVectorText(lower, "location").value_or(""), reading.location) << "vistrel";
  EXPECT_EQ(vistrel::FindVectorText(lower, "look_at").value_or(""), reading.lookAt) << "vistrel";
}

INSTANTIATE_TEST_SUITE_P(Table, ReadingsTest, ::testing::ValuesIn(scanner_readings::Readings()),
                         [](const ::testing::TestParamInfo<Reading>& row) {
                           // The index names the test because the row's description has spaces,
                           // which a test name cannot hold.
                           return "Text" + std::to_string(row.index);
                         });

}  // namespace
