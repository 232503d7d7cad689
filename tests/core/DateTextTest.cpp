/*
 * Checks how dates, times and time stamps become text under given format settings. Tables of cases
 * feed DateToText and TimeToText with one format each, while single tests cover separators,
 * markers and the midnight rule of time stamps. The settings are passed in with each call, so the
 * cases do not depend on one another or on the process's current settings.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/DateText.h"

namespace iv {

namespace {

// The slashes of the date format stay as they are and are replaced by dateSeparator on output. The
// time separator is not set and keeps its default, and the hour runs to 23 because the time format
// has no marker.
FormatSettings German() {
  return FormatSettings{.decimalSeparator = ",",
                        .dateSeparator = ".",
                        .shortDateFormat = "dd/mm/yyyy",
                        .longTimeFormat = "hh:mm:ss",
                        .timeAMString = "",
                        .timePMString = ""};
}

// Everything but the two formats keeps its default. The date cases pass an empty time format and
// the time cases an empty date format.
FormatSettings WithFormats(std::string date, std::string time) {
  FormatSettings fs;
  fs.shortDateFormat = std::move(date);
  fs.longTimeFormat = std::move(time);
  return fs;
}

struct DateCase {
  const char* format;
  int year, month, day;
  const char* text;
};

// Lets a failing case be reported as format and expected text instead of raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.format << " -> " << c.text; }

class DateToTextTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateToTextTest, ShortDateFormat) {
  const DateCase& c = GetParam();
  EXPECT_EQ(DateToText(c.year, c.month, c.day, WithFormats(c.format, "")), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DateToTextTest,
    testing::Values(
        DateCase{"M/d/yyyy", 2024, 3, 7, "3/7/2024"}, DateCase{"mm/dd/yy", 2024, 3, 7, "03/07/24"},
        DateCase{"dd/mm/yyyy", 2024, 12, 31, "31/12/2024"},
        DateCase{"yyyy-mm-dd", 2024, 3, 7, "2024-03-07"},
        DateCase{"yy/m/d", 2005, 11, 22, "05/11/22"},
        DateCase{"yyyy/mm/dd", 987, 1, 2, "0987/01/02"},
        // quoted text is copied without its quotes and is not read as tokens
        DateCase{"d 'of' m, yyyy", 2024, 3, 7, "7 of 3, 2024"},
        DateCase{"\"day\" d", 2024, 3, 7, "day 7"}, DateCase{"dd'\"'mm", 2024, 3, 7, "07\"03"},
        // names of the month and of the weekday, the month's after an hour too
        DateCase{"ddd d mmm yyyy", 2024, 1, 2, "Tue 2 Jan 2024"},
        DateCase{"dddd, mmmm d", 2024, 3, 7, "Thursday, March 7"},
        DateCase{"ddd yyyy-mm-dd", 2000, 2, 29, "Tue 2000-02-29"},
        DateCase{"dddd", 1900, 3, 1, "Thursday"}, DateCase{"h mmm", 2024, 12, 7, "0 Dec"},
        // no name for a day or month that the calendar does not have
        DateCase{"ddd d/m", 2023, 2, 29, " 29/2"}, DateCase{"ddd mmm", 2023, 13, 1, " "}));

// With "dd/mm/yyyy" and "." as separator, 7 March 2024 gives 07.03.2024.
TEST(DateToText, SlashStandsForTheDateSeparator) {
  EXPECT_EQ(DateToText(2024, 3, 7, German()), "07.03.2024");
}

struct TimeCase {
  const char* format;
  int hour, minute, second;
  const char* text;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.format << " -> " << c.text; }

class TimeToTextTest : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeToTextTest, LongTimeFormat) {
  const TimeCase& c = GetParam();
  EXPECT_EQ(TimeToText(c.hour, c.minute, c.second, WithFormats("", c.format)), c.text);
}

// In "ss:mm" no hour stands before mm, so it is read as the month. A time alone has no month,
// which gives "09:00" for 7:08:09 and not "09:08".
INSTANTIATE_TEST_SUITE_P(
    Values, TimeToTextTest,
    testing::Values(
        // 12-hour clock: 0 is 12 AM, 12 is 12 PM
        TimeCase{"h:mm:ss AMPM", 0, 0, 1, "12:00:01 AM"},
        TimeCase{"h:mm:ss AMPM", 9, 5, 3, "9:05:03 AM"},
        TimeCase{"h:mm:ss AMPM", 12, 30, 0, "12:30:00 PM"},
        TimeCase{"h:mm:ss AMPM", 23, 59, 59, "11:59:59 PM"},
        TimeCase{"hh:mm:ss AMPM", 13, 4, 5, "01:04:05 PM"},
        TimeCase{"AMPM h:mm:ss", 13, 4, 5, "PM 1:04:05"},
        // 24-hour clock without a marker
        TimeCase{"hh:mm:ss", 0, 0, 1, "00:00:01"}, TimeCase{"h:mm:ss", 23, 4, 5, "23:04:05"},
        // mm means minutes only directly after an hour; n and nn always do
        TimeCase{"h:nn:s", 7, 8, 9, "7:08:9"}, TimeCase{"h:n", 7, 8, 9, "7:8"},
        TimeCase{"ss:mm", 7, 8, 9, "09:00"},
        // am/pm and a/p keep the letter case of the format
        TimeCase{"h:mm am/pm", 13, 0, 0, "1:00 pm"}, TimeCase{"h:mm AM/PM", 1, 0, 0, "1:00 AM"},
        TimeCase{"h:mm a/p", 13, 0, 0, "1:00 p"}, TimeCase{"h:mm A/P", 0, 0, 0, "12:00 A"},
        TimeCase{"hh 'h' mm", 7, 8, 9, "07 h 08"}));

TEST(TimeToText, UsesTheSettingsMarkersAndSeparator) {
  // The format itself is left at its default with colons and a marker, so 14:05:06 becomes hour 2,
  // dots for the colons and the afternoon text.
  const FormatSettings fs{.timeSeparator = ".", .timeAMString = "vorm.", .timePMString = "nachm."};
  EXPECT_EQ(TimeToText(14, 5, 6, fs), "2.05.06 nachm.");
  EXPECT_EQ(TimeToText(2, 5, 6, fs), "2.05.06 vorm.");
  EXPECT_EQ(TimeToText(14, 5, 6, German()), "14:05:06");
}

// The time is left out only when hour, minute and second are all zero; one second past midnight
// already brings it back as 12:00:01 AM.
TEST(TimeStampToText, MidnightShowsTheDateAlone) {
  EXPECT_EQ(TimeStampToText(2024, 3, 7, 0, 0, 0, FormatSettings{}), "3/7/2024");
  EXPECT_EQ(TimeStampToText(2024, 3, 7, 0, 0, 1, FormatSettings{}), "3/7/2024 12:00:01 AM");
  EXPECT_EQ(TimeStampToText(2024, 3, 7, 0, 1, 0, FormatSettings{}), "3/7/2024 12:01:00 AM");
  EXPECT_EQ(TimeStampToText(2024, 3, 7, 15, 0, 0, German()), "07.03.2024 15:00:00");
}

}  // namespace

}  // namespace iv
