// Windows' date and time pictures become the same formats as the POSIX
// patterns of the same locales, through the one set of pattern rules.

#include <gtest/gtest.h>

#include <ostream>

#include "platform/LocalePictures.h"
#include "platform/StrftimePatterns.h"

namespace iv {

namespace {

// One picture and the strftime pattern expected from it. Both are literals, so a case holds just
// pointers and can be copied freely while the suite is built.
struct PictureCase {
  const char* picture;
  const char* pattern;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be shown as raw bytes instead of its picture.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.picture; }

class PictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, BecomesTheStrftimePattern) {
  EXPECT_EQ(StrftimePatternFromPicture(GetParam().picture), GetParam().pattern);
}

// Single or double letters choose between unpadded and padded fields: "M/d/yyyy" gives %-m and
// %-d, "dd.MM.yyyy" gives %d and %m. A quote pair encloses plain text, and a doubled quote stands
// for one quote inside or outside it, so "''d" gives '%-d. A percent sign is doubled, or strftime
// would take it for a field. "gg" leaves nothing behind but its following space.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureTest,
    testing::Values(PictureCase{"M/d/yyyy", "%-m/%-d/%Y"}, PictureCase{"dd.MM.yyyy", "%d.%m.%Y"},
                    PictureCase{"dd/MM/yy", "%d/%m/%y"}, PictureCase{"yyyy-MM-dd", "%Y-%m-%d"},
                    PictureCase{"ddd d MMM", "%a %-d %b"}, PictureCase{"dddd, MMMM", "%A, %B"},
                    PictureCase{"h:mm:ss tt", "%-I:%M:%S %p"}, PictureCase{"HH:mm:ss", "%H:%M:%S"},
                    PictureCase{"tt h:mm:ss", "%p %-I:%M:%S"}, PictureCase{"H.m.s", "%-H.%-M.%-S"},
                    PictureCase{"yyyy'年'M'月'd'日'", "%Y年%-m月%-d日"},
                    PictureCase{"d 'de' MMMM", "%-d de %B"},
                    PictureCase{"h 'o''clock'", "%-I o'clock"}, PictureCase{"''d", "'%-d"},
                    PictureCase{"100%", "100%%"}, PictureCase{"gg yyyy", " %Y"},
                    PictureCase{"'unterminated", "unterminated"}, PictureCase{"", ""}));

// The whole way from a picture to the regional settings' formats, as the
// POSIX patterns of the same locales give them.
struct FormatCase {
  const char* picture;
  const char* format;
  const char* separator;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.picture; }

class PictureDateTest : public testing::TestWithParam<FormatCase> {};

TEST_P(PictureDateTest, GivesTheShortDateFormat) {
  // Two conversions are chained here: "dd.MM.yyyy" becomes "%d.%m.%Y", which then gives
  // "dd/mm/yyyy" with "." kept apart as the separator.
  const auto date = ShortDateFormatFromPattern(StrftimePatternFromPicture(GetParam().picture));
  ASSERT_TRUE(date.has_value());
  EXPECT_EQ(date->format, GetParam().format);
  EXPECT_EQ(date->separator, GetParam().separator);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureDateTest,
                         testing::Values(FormatCase{"M/d/yyyy", "m/d/yyyy", "/"},
                                         FormatCase{"dd.MM.yyyy", "dd/mm/yyyy", "."},
                                         FormatCase{"yyyy-MM-dd", "yyyy/mm/dd", "-"},
                                         FormatCase{"dd-MM-yy", "dd/mm/yy", "-"}));

class PictureTimeTest : public testing::TestWithParam<FormatCase> {};

TEST_P(PictureTimeTest, GivesTheLongTimeFormat) {
  const std::string pattern = StrftimePatternFromPicture(GetParam().picture);
  // The one pattern serves as both the normal and the 12-hour pattern, and the AM text must not be
  // empty, or "h:mm:ss tt" would lose its AMPM marker.
  const auto time = LongTimeFormatFromPattern(pattern, pattern, "AM");
  ASSERT_TRUE(time.has_value());
  EXPECT_EQ(time->format, GetParam().format);
  EXPECT_EQ(time->separator, GetParam().separator);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureTimeTest,
                         testing::Values(FormatCase{"h:mm:ss tt", "h:mm:ss AMPM", ":"},
                                         FormatCase{"HH:mm:ss", "hh:mm:ss", ":"},
                                         FormatCase{"tt hh:mm:ss", "AMPM hh:mm:ss", ":"},
                                         FormatCase{"H.mm.ss", "h:mm:ss", "."}));

TEST(PictureTime, WithoutAnHourHasNoFormat) {
  // This picture becomes "%M:%S", and minutes and seconds without an hour give an empty result
  // rather than a partial format.
  const std::string pattern = StrftimePatternFromPicture("mm:ss");
  EXPECT_FALSE(LongTimeFormatFromPattern(pattern, pattern, "AM").has_value());
}

}  // namespace

}  // namespace iv
