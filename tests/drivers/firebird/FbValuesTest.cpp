// The Firebird driver's pure rules, without the engine: the type table from
// a column's description, scaled integers as exact text, the engine's day
// and tick counts, and text of the character sets a column may be in.

#include <gtest/gtest.h>

#include <limits>

#include "FbApi.h"
#include "FbTypes.h"
#include "FbValues.h"

namespace fbdrv {
namespace {

using dbx::ColumnKind;
namespace st = sqltype;

// Each row feeds one column description to RuleOf and compares the kind, precision, scale and
// reading it gives. The character set is not in the table, so the two checks after the loop cover
// it.
TEST(FbTypesTest, EachColumnTypeHasItsKindAndReading) {
  struct Case {
    const char* name;
    // In order: the type, its sub-type, the scale and the length in bytes. A text BLOB carries its
    // character set in the scale's place.
    ColumnFacts facts;
    dbxcommon::ColumnType type;
    Reading reading;
  };
  // Sub-type and scale decide together: a 4-byte integer with sub-type 0 and scale 0 is read whole
  // as Int32, while sub-type 1 makes it a Bcd even at scale 0. Precision follows the storage: 5
  // digits for 2 bytes, 10 for 4, 19 for 8. The scale also picks the kind: 4 bytes with 3 decimals
  // stay Bcd, with 6 they become FmtBcd.
  const Case cases[] = {
      {"SMALLINT", {st::kShort, 0, 0, 2}, {ColumnKind::Int16}, Reading::Whole},
      {"INTEGER", {st::kLong, 0, 0, 4}, {ColumnKind::Int32}, Reading::Whole},
      {"BIGINT", {st::kInt64, 0, 0, 8}, {ColumnKind::Int64}, Reading::Whole},
      // The storage's digits: the description has no declared precision.
      {"NUMERIC(4,2)", {st::kShort, 1, -2, 2}, {ColumnKind::Bcd, 5, 2}, Reading::Scaled},
      {"DECIMAL(9,3)", {st::kLong, 2, -3, 4}, {ColumnKind::Bcd, 10, 3}, Reading::Scaled},
      {"NUMERIC(18,2)", {st::kInt64, 1, -2, 8}, {ColumnKind::FmtBcd, 19, 2}, Reading::Scaled},
      {"NUMERIC(9,0)", {st::kLong, 1, 0, 4}, {ColumnKind::Bcd, 10, 0}, Reading::Scaled},
      {"NUMERIC(9,6)", {st::kLong, 1, -6, 4}, {ColumnKind::FmtBcd, 10, 6}, Reading::Scaled},
      {"FLOAT", {st::kFloat, 0, 0, 4}, {ColumnKind::Float}, Reading::Float},
      {"DOUBLE PRECISION", {st::kDouble, 0, 0, 8}, {ColumnKind::Float}, Reading::Double},
      {"DATE", {st::kTypeDate, 0, 0, 4}, {ColumnKind::Date}, Reading::Date},
      {"TIME", {st::kTypeTime, 0, 0, 4}, {ColumnKind::Time}, Reading::Time},
      {"TIMESTAMP", {st::kTimestamp, 0, 0, 8}, {ColumnKind::TimeStamp}, Reading::TimeStamp},
      {"BOOLEAN", {st::kBoolean, 0, 0, 1}, {ColumnKind::Boolean}, Reading::Boolean},
      // Text widths count characters: four bytes each in UTF8; the collation
      // sits in the sub-type's high byte.
      {"CHAR(3) UTF8",
       {st::kText, charset::kUtf8 | 0x100, 0, 12},
       {ColumnKind::FixedString, 3},
       Reading::FixedText},
      {"VARCHAR(10) UTF8",
       {st::kVarying, charset::kUtf8, 0, 40},
       {ColumnKind::String, 10},
       Reading::VaryingText},
      {"VARCHAR(10) NONE",
       {st::kVarying, charset::kNone, 0, 10},
       {ColumnKind::String, 10},
       Reading::VaryingText},
      {"CHAR(4) OCTETS",
       {st::kText, charset::kOctets, 0, 4},
       {ColumnKind::Bytes, 4},
       Reading::FixedBytes},
      {"VARCHAR(8) OCTETS",
       {st::kVarying, charset::kOctets, 0, 8},
       {ColumnKind::VarBytes, 8},
       Reading::VaryingBytes},
      {"BLOB SUB_TYPE TEXT",
       {st::kBlob, kTextBlob, charset::kWin1252, 8},
       {ColumnKind::Memo},
       Reading::TextBlob},
      {"BLOB SUB_TYPE BINARY",
       {st::kBlob, kBinaryBlob, 0, 8},
       {ColumnKind::Blob},
       Reading::BinaryBlob},
      {"NULL literal", {st::kNull, 0, 0, 0}, {ColumnKind::String}, Reading::Null},
      {"ARRAY", {st::kArray, 0, 0, 8}, {ColumnKind::Memo}, Reading::Unread},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnRule rule = RuleOf(c.facts);
    EXPECT_EQ(rule.type.kind, c.type.kind);
    EXPECT_EQ(rule.type.precision, c.type.precision);
    EXPECT_EQ(rule.type.scale, c.type.scale);
    EXPECT_EQ(rule.reading, c.reading);
  }
  EXPECT_EQ(RuleOf({st::kBlob, kTextBlob, charset::kWin1252, 8}).charset, charset::kWin1252);
  // Only the low byte names the character set: a collation of 3 above it must not change the
  // answer.
  EXPECT_EQ(RuleOf({st::kText, charset::kUtf8 | 0x300, 0, 12}).charset, charset::kUtf8);
}

// The value is unscaled times ten to the power of scale, so 1250 at -2 is 12.50 and 5 at 2 is 500.
// Trailing zeros stay, as they show the column's scale.
TEST(FbValuesTest, ScaledIntegersAreExactText) {
  struct Case {
    std::int64_t unscaled;
    int scale;
    const char* text;
  };
  // Small values need zeros put in front: 5 at -3 has one digit for three decimals. The sign must
  // survive a whole part of 0, as in -0.005. The smallest 64-bit value has no positive
  // counterpart, so negating it in the same type would overflow.
  const Case cases[] = {
      {1250, -2, "12.50"},
      {-1250, -2, "-12.50"},
      {5, -3, "0.005"},
      {-5, -3, "-0.005"},
      {0, -2, "0.00"},
      {7, 0, "7"},
      {5, 2, "500"},
      // Past 2^53, where a double would round.
      {9007199254740993, -4, "900719925474.0993"},
      {std::numeric_limits<std::int64_t>::min(), -18, "-9.223372036854775808"},
      {std::numeric_limits<std::int64_t>::max(), -2, "92233720368547758.07"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaledDecimal(c.unscaled, c.scale), c.text);
}

TEST(FbValuesTest, DaysAndTicksAreTheEngineCalendar) {
  struct Case {
    // Signed, because dates before day 0 count downwards: -1 is the day before it, and year 1 lies
    // at -678575.
    std::int32_t days;
    dbx::Date date;
  };
  // 1858-11-17 is day 0; the engine's range is years 1 to 9999.
  const Case cases[] = {{0, {1858, 11, 17}},      {-1, {1858, 11, 16}},   {40587, {1970, 1, 1}},
                        {60311, {2024, 1, 2}},    {60369, {2024, 2, 29}}, {-678575, {1, 1, 1}},
                        {2973483, {9999, 12, 31}}};
  for (const Case& c : cases) {
    const dbx::Date date = DateOfDays(c.days);
    EXPECT_EQ(date.year, c.date.year) << c.days;
    EXPECT_EQ(date.month, c.date.month) << c.days;
    EXPECT_EQ(date.day, c.date.day) << c.days;
  }
  struct TimeCase {
    // Ten-thousandths of a second since midnight.
    std::uint32_t ticks;
    TimeOfTicks time;
  };
  // The middle row is 476551234 ticks: 47655 whole seconds and 1234 left over, and 47655 is 13
  // hours, 14 minutes and 15 seconds. The last row is the final tick of a day.
  const TimeCase times[] = {{0, {0, 0, 0, 0}},
                            {(13 * 3600 + 14 * 60 + 15) * 10000u + 1234, {13, 14, 15, 1234}},
                            {86399u * 10000u + 9999, {23, 59, 59, 9999}}};
  for (const TimeCase& c : times) {
    const TimeOfTicks time = TimeOfDayTicks(c.ticks);
    EXPECT_EQ(time.hour, c.time.hour) << c.ticks;
    EXPECT_EQ(time.minute, c.time.minute) << c.ticks;
    EXPECT_EQ(time.second, c.time.second) << c.ticks;
    EXPECT_EQ(time.ticks, c.time.ticks) << c.ticks;
  }
}

TEST(FbValuesTest, TextOfEachCharacterSetIsUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    int charset;
    const char* text;
  };
  // Byte 0x80 is the euro sign in Windows-1252 but a control in ISO8859_1, so the two must not
  // share a table. NONE names no character set, so the bytes decide: 0xeb 0x80 opens a three-byte
  // UTF-8 sequence that never ends, and the whole text is then read as Windows-1252.
  const Case cases[] = {
      {"UTF8 as it is", "Zo\xc3\xab", charset::kUtf8, "Zo\xc3\xab"},
      {"ISO8859_1", "Zo\xeb", charset::kIso8859_1, "Zo\xc3\xab"},
      {"WIN1252: the euro sign", "\x80 5", charset::kWin1252, "\xe2\x82\xac 5"},
      {"ISO8859_1: 0x80 is a control", "\x80", charset::kIso8859_1, "\xc2\x80"},
      {"NONE of UTF-8 bytes", "Zo\xc3\xab", charset::kNone, "Zo\xc3\xab"},
      {"NONE of other bytes: Windows-1252", "Zo\xeb\x80", charset::kNone, "Zo\xc3\xab\xe2\x82\xac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each row, so no text can be left over from the row before.
    std::string out;
    EXPECT_EQ(TextOf(c.bytes, c.charset, &out), c.text);
  }
}

// The width counts characters, not bytes: ë and two blanks make three characters in four bytes.
// Blanks within the width belong to the value and stay.
TEST(FbValuesTest, FixedWidthCutsTheEnginePaddingToTheCharacters) {
  // CHAR(3) in UTF8 holding "ë": 2 bytes, then blanks to 12 bytes.
  EXPECT_EQ(FixedWidth("\xc3\xab          ", 3), "\xc3\xab  ");
  EXPECT_EQ(FixedWidth("abc", 3), "abc");
  // An empty value stays empty; it is not padded up to the width.
  EXPECT_EQ(FixedWidth("", 3), "");
}

}  // namespace
}  // namespace fbdrv
