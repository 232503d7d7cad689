// The user's regional settings on Windows, from the locale that wine gives
// the process (the locale of its environment, LC_ALL): the test runs once
// for each locale that IV_EXPECTED_LOCALE names, and the settings must be
// that locale's as Windows describes it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/FormatSettings.h"
#include "platform/Locale.h"

namespace iv {

namespace {

struct Expected {
  const char* locale;
  const char* decimalSeparator;
  const char* shortDateFormat;
  const char* dateSeparator;
  const char* longTimeFormat;
  const char* am;
  const char* pm;
  const char* firstMonth;
  const char* firstShortDay;  // Sunday's
};

// Each locale's data as wine 8 has it from the Unicode locale data (CLDR):
// its short date and time pictures ("M/d/yyyy", "h:mm:ss tt"; "d.M.yyyy",
// "HH:mm:ss") as the formats say them. Wine's de-DE short date is "d.M.yyyy"
// where Windows' own is "dd.MM.yyyy"; it gives de-DE the AM and PM texts
// "AM" and "PM" too, which its 24-hour format never shows.
constexpr Expected kLocales[] = {
    {"en_US", ".", "m/d/yyyy", "/", "h:mm:ss AMPM", "AM", "PM", "January", "Sun"},
    {"de_DE", ",", "d/m/yyyy", ".", "hh:mm:ss", "AM", "PM", "Januar", "So."},
};

TEST(RegionalSettings, AreTheUsersLocales) {
  const char* wanted = std::getenv("IV_EXPECTED_LOCALE");
  ASSERT_NE(wanted, nullptr);
  const Expected* e = nullptr;
  for (const Expected& candidate : kLocales)
    if (std::string(candidate.locale) == wanted) e = &candidate;
  ASSERT_NE(e, nullptr) << wanted;

  const FormatSettings fs = ReadRegionalSettings();
  EXPECT_EQ(fs.decimalSeparator, e->decimalSeparator);
  EXPECT_EQ(fs.shortDateFormat, e->shortDateFormat);
  EXPECT_EQ(fs.dateSeparator, e->dateSeparator);
  EXPECT_EQ(fs.longTimeFormat, e->longTimeFormat);
  EXPECT_EQ(fs.timeAMString, e->am);
  EXPECT_EQ(fs.timePMString, e->pm);
  EXPECT_EQ(fs.longMonthNames[0], e->firstMonth);
  EXPECT_EQ(fs.shortDayNames[0], e->firstShortDay);
}

TEST(RegionalSettings, ApplyingMakesThemTheProcesss) {
  SetCurrentFormatSettings(FormatSettings{});
  ApplyRegionalSettings();
  const FormatSettings read = ReadRegionalSettings();
  EXPECT_EQ(CurrentFormatSettings().decimalSeparator, read.decimalSeparator);
  EXPECT_EQ(CurrentFormatSettings().shortDateFormat, read.shortDateFormat);
  EXPECT_EQ(CurrentFormatSettings().longTimeFormat, read.longTimeFormat);
}

}  // namespace

}  // namespace iv
