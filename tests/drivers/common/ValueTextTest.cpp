// The driver base's conversions: plain decimal text and ISO dates and times.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "dbxcommon/Conversions.h"

namespace dbxcommon {
namespace {

// Checks the conversions between texts and numbers, dates, times and timestamps, mostly by running
// tables of inputs through one function and comparing the result with an exact value or a refusal.
// The decimal texts form a parameterized suite, so each is a test of its own; the other tables are
// loops inside one test, where the streamed message names the failing row. Date and time texts are
// also written from a value and parsed again, so that writer and reader are held to the same
// format.
struct DecimalCase {
  const char* text;
  const char* plain;  // nullptr: refused
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecimalCase. Without it a failing case would be shown as raw bytes, here two pointers.
void PrintTo(const DecimalCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class PlainDecimalTextTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(PlainDecimalTextTest, GivesPlainDigits) {
  const auto result = PlainDecimal(std::string_view(GetParam().text));
  if (GetParam().plain == nullptr) {
    // The message is evaluated only when the expectation fails, that is when there is a value, so
    // the dereference never touches an empty result.
    EXPECT_FALSE(result.has_value()) << *result;
  } else {
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, GetParam().plain);
  }
}

// The exponent only moves the point: 1.5E-3 goes three places left to 0.0015, and 0.05e2 two
// places right to 5, without the leading zeros. Trailing zeros that were written stay, as in
// 12.50. The number of 39 digits would lose most of them if it passed through a double. 1e99999 is
// well formed and still refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlainDecimalTextTest,
    ::testing::Values(DecimalCase{"12.50", "12.50"}, DecimalCase{"-0.25", "-0.25"},
                      DecimalCase{"+7", "7"}, DecimalCase{".5", "0.5"}, DecimalCase{"5.", "5"},
                      DecimalCase{"1.5e3", "1500"}, DecimalCase{"1.5E-3", "0.0015"},
                      DecimalCase{"-12345e-2", "-123.45"}, DecimalCase{"0.05e2", "5"},
                      DecimalCase{"123456789012345678901234567890.123456789",
                                  "123456789012345678901234567890.123456789"},
                      DecimalCase{"", nullptr}, DecimalCase{".", nullptr},
                      DecimalCase{"1.2.3", nullptr}, DecimalCase{"1e", nullptr},
                      DecimalCase{" 1", nullptr}, DecimalCase{"1e99999", nullptr},
                      DecimalCase{"abc", nullptr}, DecimalCase{"0x10", nullptr}));

TEST(PlainDecimalDoubleTest, ShortestDigitsThatReadBack) {
  EXPECT_EQ(PlainDecimal(0.1), "0.1");
  EXPECT_EQ(PlainDecimal(234.5), "234.5");
  EXPECT_EQ(PlainDecimal(1e-5), "0.00001");
  EXPECT_EQ(PlainDecimal(1e20), "100000000000000000000");
  // Negative zero loses its sign.
  EXPECT_EQ(PlainDecimal(-0.0), "0");
  EXPECT_EQ(PlainDecimal(123456789.125), "123456789.125");
  // The longest forms fit: the largest double and the smallest denormal.
  const auto largest = PlainDecimal(std::numeric_limits<double>::max());
  ASSERT_TRUE(largest.has_value());
  // The largest double is about 1.797e308: one digit and 308 more after it.
  EXPECT_EQ(largest->size(), 309u);
  const auto smallest = PlainDecimal(std::numeric_limits<double>::denorm_min());
  ASSERT_TRUE(smallest.has_value());
  // The smallest denormal is about 5e-324, so its 5 stands at the 324th decimal place, after 323
  // zeros.
  EXPECT_EQ(*smallest, "0." + std::string(323, '0') + "5");
  EXPECT_FALSE(PlainDecimal(std::numeric_limits<double>::infinity()).has_value());
  EXPECT_FALSE(PlainDecimal(std::nan("")).has_value());
}

TEST(IsoDateTest, AcceptsOnlyRealDays) {
  dbx::Date date{};
  EXPECT_TRUE(ParseIsoDate("2000-02-29", &date));
  // Packs the three fields into one number, so that a single comparison checks them all: 2000, 2
  // and 29 give 20000229.
  EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 20000229);
  // 1900 is divisible by 100 but not by 400, so unlike 2000 it has no 29 February.
  for (const char* bad : {"1900-02-29", "2024-13-01", "2024-04-31", "0000-01-01", "2024-1-01",
                          "2024-01-01 ", "2024/01/01", ""}) {
    EXPECT_FALSE(ParseIsoDate(bad, &date)) << bad;
  }
}

TEST(IsoTimeTest, FractionsAndLimits) {
  dbx::TimeOfDay time{};
  EXPECT_TRUE(ParseIsoTime("23:59:59.999999999", &time));
  EXPECT_EQ(time.millisecond, 999) << "cut, not rounded";
  EXPECT_TRUE(ParseIsoTime("07:05:03.4", &time));
  EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 70503);
  // The digits are a fraction, not a count: .4 is 400 milliseconds.
  EXPECT_EQ(time.millisecond, 400);
  // Nine fraction digits are taken above; the ten here are one too many.
  for (const char* bad :
       {"24:00", "12:60", "12:00:60", "12:00:00.", "12:00:00.1234567890", "1:00", "12:00:00Z"}) {
    EXPECT_FALSE(ParseIsoTime(bad, &time)) << bad;
  }
}

TEST(IsoTimeStampTest, DateWithOptionalTime) {
  dbx::TimeStamp stamp{};
  EXPECT_TRUE(ParseIsoTimeStamp("2024-03-01T12:00:00.000000001", &stamp));
  // The fraction counts nanoseconds, so the ninth digit alone gives 1.
  EXPECT_EQ(stamp.fraction, 1);
  EXPECT_EQ(stamp.hour, 12);
  EXPECT_TRUE(ParseIsoTimeStamp("2024-03-01", &stamp));
  // The stamp still held hour 12 and fraction 1 from the parse before, so this shows that a date
  // alone resets the time.
  EXPECT_EQ(stamp.hour + stamp.minute + stamp.second + stamp.fraction, 0);
  for (const char* bad : {"2024-03-01 ", "2024-03-01X12:00", "2024-03-01 12:00+01:00"}) {
    EXPECT_FALSE(ParseIsoTimeStamp(bad, &stamp)) << bad;
  }
}

// The texts written for dates and times read back as the same moment, with
// the fraction's trailing zeros dropped and short years padded.
TEST(IsoTextTest, WrittenMomentsReadBack) {
  struct Case {
    dbx::TimeStamp stamp;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{2024, 2, 29, 0, 0, 0, 0}, "2024-02-29 00:00:00"},
      {{1, 1, 1, 23, 59, 59, 999999000}, "0001-01-01 23:59:59.999999"},
      {{44, 3, 15, 7, 5, 3, 400000000}, "0044-03-15 07:05:03.4"},
      {{9999, 12, 31, 12, 0, 0, 1}, "9999-12-31 12:00:00.000000001"},
  };
  for (const Case& c : cases) {
    const dbx::TimeStamp& s = c.stamp;
    EXPECT_EQ(IsoTimeStampText(s), c.text);
    // The date takes the first ten characters, the space is at index 10 and the time starts at 11.
    // This holds only for years of four digits, so the year 10000 is checked outside the table.
    EXPECT_EQ(IsoDateText({s.year, s.month, s.day}), c.text.substr(0, 10));
    EXPECT_EQ(IsoTimeText(s.hour, s.minute, s.second, s.fraction), c.text.substr(11));
    dbx::TimeStamp read{};
    ASSERT_TRUE(ParseIsoTimeStamp(c.text, &read)) << c.text;
    EXPECT_EQ(std::tie(read.year, read.month, read.day, read.hour, read.minute, read.second,
                       read.fraction),
              std::tie(s.year, s.month, s.day, s.hour, s.minute, s.second, s.fraction));
  }
  // Years past 9999 keep all their digits.
  EXPECT_EQ(IsoDateText({10000, 1, 1}), "10000-01-01");
}

// Whole numbers from doubles and doubles from whole numbers: delivered only
// when exact.
TEST(NumberRulesTest, DeliveredOnlyWhenExact) {
  struct DoubleCase {
    double real;
    std::optional<std::int64_t> whole;
  };
  for (const DoubleCase& c :
       {DoubleCase{3.0, 3}, DoubleCase{-0x1p63, INT64_MIN}, DoubleCase{3.5, std::nullopt},
        DoubleCase{0x1p63, std::nullopt}, DoubleCase{std::nan(""), std::nullopt}}) {
    // The bounds are not symmetric: -2^63 is the lowest 64-bit whole number, while 2^63 is one
    // past the highest.
    EXPECT_EQ(ExactWholeNumber(c.real), c.whole) << c.real;
  }
  EXPECT_EQ(ExactDouble(9007199254740992), 0x1p53);
  EXPECT_EQ(ExactDouble(9007199254740993), std::nullopt) << "2^53 + 1 is not held";
  EXPECT_EQ(ExactDouble(INT64_MAX), std::nullopt) << "rounds to 2^63";
  // A power of two needs a single significant bit, so this end of the range is exact while
  // INT64_MAX is not.
  EXPECT_EQ(ExactDouble(INT64_MIN), -0x1p63);
}

TEST(WholeRangeTest, EachIntegerKindItsWidth) {
  struct RangeCase {
    dbx::ColumnKind kind;
    // Both are 64 bits wide so that UINT32_MAX fits beside the negative lows.
    std::int64_t low, high;
  };
  for (const RangeCase& c : {RangeCase{dbx::ColumnKind::Int16, -32768, 32767},
                             RangeCase{dbx::ColumnKind::UInt16, 0, 65535},
                             RangeCase{dbx::ColumnKind::Int32, INT32_MIN, INT32_MAX},
                             RangeCase{dbx::ColumnKind::AutoInc, INT32_MIN, INT32_MAX},
                             RangeCase{dbx::ColumnKind::UInt32, 0, UINT32_MAX},
                             RangeCase{dbx::ColumnKind::Int64, INT64_MIN, INT64_MAX}}) {
    const WholeRange range = WholeRangeOf(c.kind);
    EXPECT_EQ(range.low, c.low) << range.name;
    EXPECT_EQ(range.high, c.high) << range.name;
  }
}

TEST(QuotedValueTest, LongValuesAreCutBeforeAWholeCharacter) {
  const std::string euro = "\xe2\x82\xac";  // three bytes
  struct QuoteCase {
    std::string text, quoted;
  };
  // The limit is 40 bytes of text, without the quotes and dots. In the last case 14 letters and
  // eight euro signs make 38 bytes; a ninth would end at 41, so the cut falls before it.
  for (const QuoteCase& c :
       {QuoteCase{"", "''"}, QuoteCase{"abc", "'abc'"},
        QuoteCase{std::string(40, 'z'), "'" + std::string(40, 'z') + "'"},
        QuoteCase{std::string(41, 'z'), "'" + std::string(40, 'z') + "...'"},
        // The euro sign takes bytes 39 to 41: it goes whole.
        QuoteCase{std::string(38, 'a') + euro + "b", "'" + std::string(38, 'a') + "...'"},
        // It ends at byte 40 exactly: it stays.
        QuoteCase{std::string(37, 'a') + euro + "b", "'" + std::string(37, 'a') + euro + "...'"},
        QuoteCase{std::string(14, 'x') + euro + euro + euro + euro + euro + euro + euro + euro +
                      euro + euro,
                  "'" + std::string(14, 'x') + euro + euro + euro + euro + euro + euro + euro +
                      euro + "...'"}}) {
    EXPECT_EQ(QuotedValue(c.text), c.quoted) << c.text;
  }
}

TEST(WordRuleTest, LetterCaseIsBlindForAsciiOnly) {
  EXPECT_TRUE(EqualsIgnoringCase("TRUE", "true"));
  EXPECT_TRUE(EqualsIgnoringCase("tRuE", "true"));
  EXPECT_FALSE(EqualsIgnoringCase("true ", "true"));
  EXPECT_FALSE(EqualsIgnoringCase("tru", "true"));
  // Both texts are two bytes long, so it is the bytes and not the length that tell them apart.
  EXPECT_FALSE(EqualsIgnoringCase("\xc3\x9f", "ss"));
}

}  // namespace
}  // namespace dbxcommon
