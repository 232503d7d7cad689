#include <gtest/gtest.h>
#include <locale.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/DateText.h"
#include "core/NumberText.h"
#include "platform/Locale.h"

namespace {

// Clears the locale variables for the test and puts them back afterwards.
class LocaleEnvironment : public testing::Test {
 protected:
  static constexpr std::array<const char*, 4> kVariables = {"LC_ALL", "LC_NUMERIC", "LC_TIME",
                                                            "LANG"};

  void SetUp() override {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      if (const char* value = std::getenv(kVariables[i])) saved_[i] = value;
      unsetenv(kVariables[i]);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      if (saved_[i])
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
  }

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
  ExpectCValues(platform::ReadRegionalSettings());
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_YY.UTF-8"}) {
    SCOPED_TRACE(name);
    setenv("LANG", name, 1);
    ExpectCValues(platform::ReadRegionalSettings());
  }
}

TEST_F(LocaleEnvironment, UnitedStatesUseTheTwelveHourClock) {
  if (!Installed("en_US.UTF-8")) GTEST_SKIP() << "locale en_US.UTF-8 is not installed";
  setenv("LANG", "en_US.UTF-8", 1);
  const FormatSettings fs = platform::ReadRegionalSettings();
  EXPECT_EQ(fs.decimalSeparator, ".");
  EXPECT_EQ(fs.shortDateFormat, "mm/dd/yyyy");
  EXPECT_EQ(fs.dateSeparator, "/");
  EXPECT_EQ(fs.longTimeFormat, "hh:mm:ss AMPM");
  EXPECT_EQ(fs.timeSeparator, ":");
  EXPECT_EQ(fs.timeAMString, "AM");
  EXPECT_EQ(fs.timePMString, "PM");
  EXPECT_EQ(TimeStampToText(2024, 3, 7, 14, 5, 6, fs), "03/07/2024 02:05:06 PM");
}

TEST_F(LocaleEnvironment, GermanyUsesCommaDotsAndTheTwentyFourHourClock) {
  if (!Installed("de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  setenv("LANG", "de_DE.UTF-8", 1);
  const FormatSettings fs = platform::ReadRegionalSettings();
  EXPECT_EQ(fs.decimalSeparator, ",");
  EXPECT_EQ(fs.shortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(fs.dateSeparator, ".");
  EXPECT_EQ(fs.longTimeFormat, "hh:mm:ss");
  EXPECT_EQ(fs.timeSeparator, ":");
  EXPECT_EQ(TimeStampToText(2024, 3, 7, 14, 5, 6, fs), "07.03.2024 14:05:06");
  EXPECT_EQ(FmtBcdToText("12.50", {10, 2}, fs), "12,5");
}

TEST_F(LocaleEnvironment, CategoriesFollowTheirOwnVariablesUnderLcAll) {
  if (!Installed("de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LC_NUMERIC", "C", 1);
  FormatSettings fs = platform::ReadRegionalSettings();
  EXPECT_EQ(fs.decimalSeparator, ".");
  EXPECT_EQ(fs.dateSeparator, ".");

  setenv("LC_TIME", "C", 1);
  setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
  fs = platform::ReadRegionalSettings();
  EXPECT_EQ(fs.decimalSeparator, ",");
  EXPECT_EQ(fs.shortDateFormat, "M/d/yyyy");

  setenv("LC_ALL", "C", 1);
  ExpectCValues(platform::ReadRegionalSettings());
}

}  // namespace
