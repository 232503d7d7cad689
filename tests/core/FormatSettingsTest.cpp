/*
 * Checks the default format settings and that a new set takes effect in later calls of
 * CurrentFormatSettings(). The settings outlive the test, so it ends by restoring the defaults.
 */
#include <gtest/gtest.h>

#include "core/FormatSettings.h"

namespace iv {

namespace {

TEST(CurrentFormatSettings, StartsWithTheCValuesAndTakesTheSetOnes) {
  const FormatSettings& current = CurrentFormatSettings();
  EXPECT_EQ(current.decimalSeparator, ".");
  EXPECT_EQ(current.shortDateFormat, "M/d/yyyy");
  EXPECT_EQ(current.longTimeFormat, "h:mm:ss AMPM");

  FormatSettings german;
  german.decimalSeparator = ",";
  german.dateSeparator = ".";
  german.shortDateFormat = "dd/mm/yyyy";
  SetCurrentFormatSettings(german);
  EXPECT_EQ(CurrentFormatSettings().decimalSeparator, ",");
  EXPECT_EQ(CurrentFormatSettings().dateSeparator, ".");
  EXPECT_EQ(CurrentFormatSettings().shortDateFormat, "dd/mm/yyyy");
  // Without this, later tests in the same process would see the German separators.
  SetCurrentFormatSettings(FormatSettings{});
  EXPECT_EQ(CurrentFormatSettings().decimalSeparator, ".");
}

}  // namespace

}  // namespace iv
