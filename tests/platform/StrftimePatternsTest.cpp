#include <gtest/gtest.h>

#include <ostream>

#include "platform/StrftimePatterns.h"

namespace {

struct DateCase {
  const char* pattern;
  const char* format;  // nullptr: no format from this pattern
  const char* separator;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.pattern; }

class ShortDateFormatTest : public testing::TestWithParam<DateCase> {};

TEST_P(ShortDateFormatTest, FromPattern) {
  const DateCase& c = GetParam();
  const auto date = platform::ShortDateFormatFromPattern(c.pattern);
  ASSERT_EQ(date.has_value(), c.format != nullptr);
  if (!date) return;
  EXPECT_EQ(date->format, c.format);
  EXPECT_EQ(date->separator, c.separator);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, ShortDateFormatTest,
    testing::Values(DateCase{"%m/%d/%y", "mm/dd/yy", "/"}, DateCase{"%m/%d/%Y", "mm/dd/yyyy", "/"},
                    DateCase{"%d.%m.%Y", "dd/mm/yyyy", "."}, DateCase{"%D", "mm/dd/yy", "/"},
                    DateCase{"%F", "yyyy/mm/dd", "-"}, DateCase{"%e-%-m-%Y", "d/m/yyyy", "-"},
                    // text other than the separator stays as it is, quoted
                    DateCase{"%Y. %m. %d.", "yyyy/mm/dd\".\"", ". "},
                    DateCase{"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5",
                             "yyyy/mm\"\xe6\x9c\x88\"dd\"\xe6\x97\xa5\"", "\xe5\xb9\xb4"},
                    DateCase{"%d %b %Y", nullptr, nullptr}, DateCase{"", nullptr, nullptr},
                    DateCase{"date", nullptr, nullptr}));

struct TimeCase {
  const char* pattern;
  const char* ampmPattern;
  const char* am;
  const char* format;  // nullptr: no format from this pattern
  const char* separator;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.pattern << " am " << c.am; }

class LongTimeFormatTest : public testing::TestWithParam<TimeCase> {};

TEST_P(LongTimeFormatTest, FromPattern) {
  const TimeCase& c = GetParam();
  const auto time = platform::LongTimeFormatFromPattern(c.pattern, c.ampmPattern, c.am);
  ASSERT_EQ(time.has_value(), c.format != nullptr);
  if (!time) return;
  EXPECT_EQ(time->format, c.format);
  EXPECT_EQ(time->separator, c.separator);
}

INSTANTIATE_TEST_SUITE_P(Patterns, LongTimeFormatTest,
                         testing::Values(TimeCase{"%H:%M:%S", "%I:%M:%S %p", "AM", "hh:mm:ss", ":"},
                                         TimeCase{"%T", "", "", "hh:mm:ss", ":"},
                                         TimeCase{"%r", "%I:%M:%S %p", "AM", "hh:mm:ss AMPM", ":"},
                                         TimeCase{"%l:%M:%S %P", "", "am", "h:mm:ss AMPM", ":"},
                                         TimeCase{"%p %I시 %M분 %S초", "", "오전", "AMPM hh:mm:ss",
                                                  "시 "},
                                         TimeCase{"%H.%M.%S", "", "", "hh:mm:ss", "."},
                                         TimeCase{"%k:%M", "", "", "h:mm:ss", ":"},
                                         TimeCase{"%-H:%M:%S", "", "", "h:mm:ss", ":"},
                                         // a 12-hour pattern without AM text gets no marker
                                         TimeCase{"%I:%M:%S %p", "", "", "hh:mm:ss", ":"},
                                         TimeCase{"%M:%S", "", "AM", nullptr, nullptr},
                                         TimeCase{"", "", "AM", nullptr, nullptr}));

}  // namespace
