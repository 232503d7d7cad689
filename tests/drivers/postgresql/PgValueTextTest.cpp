// The pure readers of the PostgreSQL server's value texts, as tables of texts
// and what each must give or refuse.

#include <gtest/gtest.h>

#include "PgValueText.h"
#include "dbxcommon/Conversions.h"

namespace pgtest {
namespace {

using Text = std::optional<std::string>;

// numeric's text goes through the shared plain-decimal rule.
TEST(PgValueText, NumericKeepsEveryDigitAndRefusesWhatIsNoNumber) {
  // Digits come back unchanged: the trailing zero of -12345678.90 stays, and 30 digits pass
  // although neither a 64-bit integer nor a double could hold them exactly.
  const std::vector<std::pair<std::string, Text>> cases = {
      {"-12345678.90", "-12345678.90"},
      {"0.000000000000000000001", "0.000000000000000000001"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"NaN", std::nullopt},
      {"Infinity", std::nullopt},
      {"-Infinity", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(dbxcommon::PlainDecimal(std::string_view(text)), expected) << text;
  }
}

TEST(PgValueText, MoneyScaleComesFromTheTextOfOneUnit) {
  // The zeros after the 1 are the scale: "1.000 BD" gives 3, a bare 1 gives 0. A text that isn't
  // exactly one unit, such as $1.05, gives none. The yen literal is split so that its last hex
  // escape doesn't take in the digit 1.
  const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases = {
      {"$1.00", 2},
      {"1,00 \xe2\x82\xac", 2},
      {"\xef\xbf\xa5"
       "1",
       0},
      {"1.000 BD", 3},
      {"$2.00", std::nullopt},
      {"$1.05", std::nullopt},
      {"$", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(pgdrv::MoneyScale(text), expected) << text;
}

TEST(PgValueText, MoneyIsReadFromItsDigitsWhateverTheLocalesSymbols) {
  struct Case {
    std::string text;
    std::int32_t scale;
    Text expected;
  };
  // The scale places the decimal point, not the separator: a dot groups thousands in the euro text
  // but marks decimals in "1.234 BD". Parentheses mean negative, like a minus sign, and a text
  // without digits is refused.
  const std::vector<Case> cases = {
      {"-$92,233,720,368,547,758.08", 2, "-92233720368547758.08"},
      {"-92.233.720.368.547.758,08 \xe2\x82\xac", 2, "-92233720368547758.08"},
      {"($1,234.50)", 2, "-1234.50"},
      {"$0.05", 2, "0.05"},
      {"\xef\xbf\xa5"
       "1,234",
       0, "1234"},
      {"1.234 BD", 3, "1.234"},
      {"$", 2, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pgdrv::MoneyText(c.text, c.scale), c.expected) << c.text;
}

// Only the server's own one-letter, lower-case output counts; other spellings of a boolean are
// refused.
TEST(PgValueText, BooleanIsTOrF) {
  EXPECT_EQ(pgdrv::ParseBoolean("t"), true);
  EXPECT_EQ(pgdrv::ParseBoolean("f"), false);
  for (const char* text : {"true", "1", "T", ""})
    EXPECT_EQ(pgdrv::ParseBoolean(text), std::nullopt);
}

// The offset is dropped, not applied: 20:30:00-03:30 stays 20:30, because the server has already
// written the session's local time. It must still be present and well formed, so a missing one or
// "+0" is refused.
TEST(PgValueText, TimeStampWithZoneDropsTheOffset) {
  struct Case {
    std::string text;
    bool valid;
    dbx::TimeStamp stamp;
  };
  const std::vector<Case> cases = {
      {"2000-01-01 00:00:00+00", true, {2000, 1, 1, 0, 0, 0, 0}},
      {"1999-12-31 20:30:00-03:30", true, {1999, 12, 31, 20, 30, 0, 0}},
      {"2024-02-29 12:00:00.5+05:53:28", true, {2024, 2, 29, 12, 0, 0, 500000000}},
      {"2000-01-01 00:00:00", false, {}},
      {"2000-01-01 00:00:00+0", false, {}},
      {"infinity", false, {}},
      {"0044-03-15 00:00:00+00 BC", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dbx::TimeStamp stamp{};
    ASSERT_EQ(pgdrv::ParseTimeStampWithZone(c.text, &stamp), c.valid);
    // After a refusal the stamp's content is left unchecked.
    if (!c.valid) continue;
    EXPECT_EQ(stamp.year, c.stamp.year);
    EXPECT_EQ(stamp.month, c.stamp.month);
    EXPECT_EQ(stamp.day, c.stamp.day);
    EXPECT_EQ(stamp.hour, c.stamp.hour);
    EXPECT_EQ(stamp.minute, c.stamp.minute);
    EXPECT_EQ(stamp.second, c.stamp.second);
    EXPECT_EQ(stamp.fraction, c.stamp.fraction);
  }
}

TEST(PgValueText, ByteaGivesTheRawBytesOfEitherForm) {
  // A leading \x marks hex, in either case and in whole pairs; otherwise a backslash starts three
  // octal digits or a second backslash. \377 is 255, the largest byte, so \400 is refused. The
  // explicit lengths 4 and 5 keep the zero bytes in the expected strings.
  const std::vector<std::pair<std::string, Text>> cases = {
      {"\\x00ff0d0a", std::string("\x00\xff\r\n", 4)},
      {"\\xABcd", std::string("\xab\xcd")},
      {"\\x", std::string()},
      {"\\x0", std::nullopt},
      {"\\xzz", std::nullopt},
      {"a\\000b\\\\c", std::string("a\0b\\c", 5)},
      {"\\377", std::string("\xff")},
      {"\\400", std::nullopt},
      {"\\", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(pgdrv::ByteaBytes(text), expected) << text;
}

}  // namespace
}  // namespace pgtest
