/*
 * Checks how strftime patterns are turned into the program's own short date and long time formats.
 * Each table row gives a pattern with the format and separator expected, or a null format where
 * the pattern must yield nothing. Dates and times have separate case types and fixtures, because
 * the time conversion also takes a 12-hour pattern and an AM text. Nothing here reads the system's
 * locale, so the results do not depend on the machine.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/StrftimePatterns.h"

namespace iv {

namespace {

struct DateCase {
  const char* pattern;
  const char* format;  // nullptr: no format from this pattern
  // Compared just when a format is expected, so rows with a null format leave it null as well.
  const char* separator;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.pattern; }

class ShortDateFormatTest : public testing::TestWithParam<DateCase> {};

TEST_P(ShortDateFormatTest, FromPattern) {
  const DateCase& c = GetParam();
  const auto date = ShortDateFormatFromPattern(c.pattern);
  // The null format doubles as the expectation of no result. The return below then keeps both the
  // empty optional and the null pointers from being used.
  ASSERT_EQ(date.has_value(), c.format != nullptr);
  if (!date) return;
  EXPECT_EQ(date->format, c.format);
  EXPECT_EQ(date->separator, c.separator);
}

// If the same text stands between day, month and year, it becomes the separator and the format has
// "/" in its place: "%Y. %m. %d." gives ". " and leaves the last "." quoted at the end. If the
// texts differ, as in "%d/%m-%Y", each is quoted where it stands and the separator is "/". A
// century next to a two-digit year counts as one field, so "%OC%Oy" gives yyyy.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ShortDateFormatTest,
    testing::Values(DateCase{"%m/%d/%y", "mm/dd/yy", "/"}, DateCase{"%m/%d/%Y", "mm/dd/yyyy", "/"},
                    DateCase{"%d.%m.%Y", "dd/mm/yyyy", "."}, DateCase{"%D", "mm/dd/yy", "/"},
                    DateCase{"%F", "yyyy/mm/dd", "-"}, DateCase{"%e-%-m-%Y", "d/m/yyyy", "-"},
                    DateCase{"%Y.%d.%m", "yyyy/dd/mm", "."},
                    DateCase{"%d %b %Y", "dd/mmm/yyyy", " "},
                    DateCase{"%Ey-%Om-%Od", "yy/mm/dd", "-"},
                    DateCase{"%OC%Oy %b %Od", "yyyy/mmm/dd", " "},
                    // text before or after the fields stays as it is, quoted
                    DateCase{"%Y. %m. %d.", "yyyy/mm/dd\".\"", ". "},
                    // with different texts between the fields, every text stays where it is
                    DateCase{"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5",
                             "yyyy\"\xe5\xb9\xb4\"mm\"\xe6\x9c\x88\"dd\"\xe6\x97\xa5\"", "/"},
                    DateCase{"%d %b, %Y", "dd\" \"mmm\", \"yyyy", "/"},
                    DateCase{"%d/%m-%Y", "dd\"/\"mm\"-\"yyyy", "/"},
                    // more fields than day, month and year: no separator either
                    DateCase{"%A %d %B %Y", "dddd\" \"dd\" \"mmmm\" \"yyyy", "/"},
                    DateCase{"%a, %d.%m.%Y", "ddd\", \"dd\".\"mm\".\"yyyy", "/"},
                    DateCase{"%d%m%Y", "ddmmyyyy", "/"},
                    // a double quote in the text is quoted with single quotes
                    DateCase{"%d \"%m\" %Y", "dd\" \"'\"'mm'\"'\" \"yyyy", "/"},
                    DateCase{"%j %Y", nullptr, nullptr}, DateCase{"%C-%m", nullptr, nullptr},
                    DateCase{"", nullptr, nullptr}, DateCase{"date", nullptr, nullptr}));

struct TimeCase {
  const char* pattern;
  // The locale's 12-hour pattern, which "%r" in the main pattern stands for.
  const char* ampmPattern;
  // An empty text means that the locale has no AM marker, and the format then gets no AMPM even if
  // the pattern has %p.
  const char* am;
  const char* format;  // nullptr: no format from this pattern
  const char* separator;
};

// The AM text is shown too, because it helps decide the result and the pattern alone would not
// explain a failure.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.pattern << " am " << c.am; }

class LongTimeFormatTest : public testing::TestWithParam<TimeCase> {};

TEST_P(LongTimeFormatTest, FromPattern) {
  const TimeCase& c = GetParam();
  const auto time = LongTimeFormatFromPattern(c.pattern, c.ampmPattern, c.am);
  ASSERT_EQ(time.has_value(), c.format != nullptr);
  if (!time) return;
  EXPECT_EQ(time->format, c.format);
  EXPECT_EQ(time->separator, c.separator);
}

// "%r" is replaced by the 12-hour pattern, so it gives "hh:mm:ss AMPM". Seconds are present even
// if the pattern lacks them: "%k:%M" gives "h:mm:ss". Time zones and words such as "kl." are
// dropped. Where the texts between the parts differ, as in "%H.%M:%S", or are absent, the
// separator is ":". A pattern without an hour gives no format.
INSTANTIATE_TEST_SUITE_P(
    Patterns, LongTimeFormatTest,
    testing::Values(
        TimeCase{"%H:%M:%S", "%I:%M:%S %p", "AM", "hh:mm:ss", ":"},
        TimeCase{"%T", "", "", "hh:mm:ss", ":"},
        TimeCase{"%r", "%I:%M:%S %p", "AM", "hh:mm:ss AMPM", ":"},
        TimeCase{"%l:%M:%S %P", "", "am", "h:mm:ss AMPM", ":"},
        TimeCase{"%Z %I:%M:%S %p", "", "\xd8\xb5", "hh:mm:ss AMPM", ":"},
        TimeCase{"%H.%M.%S", "", "", "hh:mm:ss", "."}, TimeCase{"%k:%M", "", "", "h:mm:ss", ":"},
        TimeCase{"kl. %H.%M %z", "", "", "hh:mm:ss", "."},
        TimeCase{"%-H:%M:%S", "", "", "h:mm:ss", ":"},
        // a different text after each part is no separator
        TimeCase{"%p %I\xec\x8b\x9c %M\xeb\xb6\x84 %S\xec\xb4\x88", "", "\xec\x98\xa4\xec\xa0\x84",
                 "AMPM hh:mm:ss", ":"},
        TimeCase{"%H\xe6\x99\x82%M\xe5\x88\x86%S\xe7\xa7\x92", "", "", "hh:mm:ss", ":"},
        TimeCase{"%H.%M:%S", "", "", "hh:mm:ss", ":"}, TimeCase{"%H%M%S", "", "", "hh:mm:ss", ":"},
        // a 12-hour pattern without AM text gets no marker
        TimeCase{"%I:%M:%S %p", "", "", "hh:mm:ss", ":"},
        TimeCase{"%M:%S", "", "AM", nullptr, nullptr}, TimeCase{"", "", "AM", nullptr, nullptr}));

}  // namespace

}  // namespace iv
