/*
 * Checks how regional settings are read from the locale environment variables, and how numbers and
 * time stamps look when written with them. The fixture saves and clears those variables before
 * each test, so a test starts from no locale at all and sets just what it needs. Each test then
 * calls ReadRegionalSettings after its setenv calls, since the variables are its input. Tests that
 * need a named locale are skipped where the system does not have it. The variables belong to the
 * whole process, so tests of this fixture must not run side by side in threads.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "core/DateText.h"
#include "core/NumberText.h"
#include "platform/Locale.h"

namespace iv {

namespace {

// Clears the locale variables for the test and puts them back afterwards.
class LocaleEnvironment : public testing::Test {
 protected:
  // The variables that the tests set or depend on. The size of saved_ must match this array,
  // because both are walked with one index.
  static constexpr std::array<const char*, 4> kVariables = {"LC_ALL", "LC_NUMERIC", "LC_TIME",
                                                            "LANG"};

  void SetUp() override {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      // The text is copied before unsetenv, as the pointer from getenv may not outlive a change to
      // the environment. An entry left empty means the variable was not set, which differs from
      // being set to "".
      if (const char* value = std::getenv(kVariables[i])) saved_[i] = value;
      unsetenv(kVariables[i]);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      // A variable that was unset before is removed again, not set to an empty text.
      if (saved_[i])
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
  }

  // newlocale gives null for a locale the system cannot load. The probe does not touch the
  // process's current locale, and the object it makes is freed at once.
  static bool Installed(const char* name) {
    locale_t locale = newlocale(LC_ALL_MASK, name, locale_t(nullptr));
    if (locale == nullptr) return false;
    freelocale(locale);
    return true;
  }

 private:
  std::array<std::optional<std::string>, 4> saved_;
};

void ExpectCValues(const FormatSettings& fs) {
  // A default-constructed FormatSettings is the reference, so the C values are not spelled out a
  // second time here.
  const FormatSettings c;
  EXPECT_EQ(fs.decimalSeparator, c.decimalSeparator);
  EXPECT_EQ(fs.dateSeparator, c.dateSeparator);
  EXPECT_EQ(fs.timeSeparator, c.timeSeparator);
  EXPECT_EQ(fs.shortDateFormat, c.shortDateFormat);
  EXPECT_EQ(fs.longTimeFormat, c.longTimeFormat);
  EXPECT_EQ(fs.timeAMString, c.timeAMString);
  EXPECT_EQ(fs.timePMString, c.timePMString);
}

TEST_F(LocaleEnvironment, CAndUnknownLocalesGiveTheCValues) {
  // SetUp has cleared the four variables, so this first reading covers the case of no locale named
  // anywhere.
  ExpectCValues(ReadRegionalSettings());
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_YY.UTF-8"}) {
    SCOPED_TRACE(name);
    setenv("LANG", name, 1);
    ExpectCValues(ReadRegionalSettings());
  }
}

// One locale's settings and its texts of the exact number 12.50 and of the
// time stamp 2024-01-02 13:05:03.
struct LocaleCase {
  const char* name;
  const char* shortDateFormat;
  const char* dateSeparator;
  const char* longTimeFormat;
  const char* timeSeparator;
  const char* number;
  const char* timeStamp;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes through WithParamInterface because LocaleEnvironment already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class RegionalSettingsTest : public LocaleEnvironment,
                             public testing::WithParamInterface<LocaleCase> {};

TEST_P(RegionalSettingsTest, FormatsAndShownTexts) {
  const LocaleCase& c = GetParam();
  if (!Installed(c.name)) GTEST_SKIP() << "locale " << c.name << " is not installed";
  // LANG ranks below LC_ALL and the single categories, so it decides here just because SetUp has
  // cleared those.
  setenv("LANG", c.name, 1);
  const FormatSettings fs = ReadRegionalSettings();
  EXPECT_EQ(fs.shortDateFormat, c.shortDateFormat);
  EXPECT_EQ(fs.dateSeparator, c.dateSeparator);
  EXPECT_EQ(fs.longTimeFormat, c.longTimeFormat);
  EXPECT_EQ(fs.timeSeparator, c.timeSeparator);
  // The trailing zero of 12.50 is dropped, and the decimal separator is the locale's: "12.5" or
  // "12,5".
  EXPECT_EQ(FmtBcdToText("12.50", {10, 2}, fs), c.number);
  // A "/" in the date format is written as the date separator: "dd/mm/yyyy" with "." gives
  // 02.01.2024. The hour 13 becomes 1 or 01 when the format has AMPM.
  EXPECT_EQ(TimeStampToText(2024, 1, 2, 13, 5, 3, fs), c.timeStamp);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, RegionalSettingsTest,
    testing::Values(
        LocaleCase{"C", "M/d/yyyy", "/", "h:mm:ss AMPM", ":", "12.5", "1/2/2024 1:05:03 PM"},
        LocaleCase{"en_US.UTF-8", "mm/dd/yyyy", "/", "hh:mm:ss AMPM", ":", "12.5",
                   "01/02/2024 01:05:03 PM"},
        LocaleCase{"en_GB.UTF-8", "dd/mm/yy", "/", "hh:mm:ss", ":", "12.5", "02/01/24 13:05:03"},
        LocaleCase{"fr_FR.UTF-8", "dd/mm/yyyy", "/", "hh:mm:ss", ":", "12,5",
                   "02/01/2024 13:05:03"},
        LocaleCase{"de_DE.UTF-8", "dd/mm/yyyy", ".", "hh:mm:ss", ":", "12,5",
                   "02.01.2024 13:05:03"},
        LocaleCase{"hu_HU.UTF-8", "yyyy/mm/dd", "-", "hh:mm:ss", ":", "12,5",
                   "2024-01-02 13:05:03"},
        // a different word after each field: the words stay where they are,
        // and the time, whose format has no room for words, takes ":"
        LocaleCase{"ja_JP.UTF-8", "yyyy\"年\"mm\"月\"dd\"日\"", "/", "hh:mm:ss", ":", "12.5",
                   "2024年01月02日 13:05:03"},
        LocaleCase{"zh_CN.UTF-8", "yyyy\"年\"mm\"月\"dd\"日\"", "/", "hh:mm:ss", ":", "12.5",
                   "2024年01月02日 13:05:03"},
        LocaleCase{"ko_KR.UTF-8", "yyyy\"년 \"mm\"월 \"dd\"일\"", "/", "hh:mm:ss", ":", "12.5",
                   "2024년 01월 02일 13:05:03"},
        // day first, the month by its name, the 12-hour clock with the marker after
        LocaleCase{"ar_EG.UTF-8", "dd\" \"mmm\", \"yyyy", "/", "hh:mm:ss AMPM", ":", "12.5",
                   "02 ينا, 2024 01:05:03 م"}));

TEST_F(LocaleEnvironment, CategoriesFollowTheirOwnVariablesUnderLcAll) {
  if (!Installed("de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  setenv("LANG", "de_DE.UTF-8", 1);
  // Numbers now leave the German locale while dates still follow LANG, so the decimal separator is
  // "." and the date separator stays the German ".".
  setenv("LC_NUMERIC", "C", 1);
  FormatSettings fs = ReadRegionalSettings();
  EXPECT_EQ(fs.decimalSeparator, ".");
  EXPECT_EQ(fs.dateSeparator, ".");

  // The roles are swapped: the comma now comes from LC_NUMERIC, and LC_TIME overrides LANG for the
  // date format.
  setenv("LC_TIME", "C", 1);
  setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
  fs = ReadRegionalSettings();
  EXPECT_EQ(fs.decimalSeparator, ",");
  EXPECT_EQ(fs.shortDateFormat, "M/d/yyyy");

  // LC_NUMERIC and LANG still name the German locale at this point, so the C values can come back
  // just by LC_ALL outranking them.
  setenv("LC_ALL", "C", 1);
  ExpectCValues(ReadRegionalSettings());
}

}  // namespace

}  // namespace iv
