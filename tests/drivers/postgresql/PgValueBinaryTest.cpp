// The pure readers of the binary forms the PostgreSQL driver fetches, as
// tables of bytes and what each must give or refuse.

#include <gtest/gtest.h>

#include <tuple>

#include "PgTypes.h"
#include "PgValueBinary.h"

namespace pgtest {
namespace {

using namespace pgdrv;
using Whole = std::optional<std::int64_t>;

// Takes ints because a braced 0xff would not convert to a signed char without a narrowing error.
// push_back keeps zero bytes, which a string built from a C literal would end at.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (const int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

TEST(PgValueBinary, WholeNumbersAreBigEndianOfTheirTypesWidth) {
  struct Case {
    Oid type;
    std::string bytes;
    Whole expected;
  };
  // The most significant byte comes first: 00 01 00 00 is 65536, where the reverse order would
  // give 256, and a final 01 02 is 1 * 256 + 2 = 258. The type decides the sign as well as the
  // width, so four bytes of ff are 4294967295 as an oid and would be -1 as an int4.
  const std::vector<Case> cases = {
      {typeoid::kInt2, Bytes({0x80, 0x00}), -32768},
      {typeoid::kInt2, Bytes({0x7f, 0xff}), 32767},
      {typeoid::kInt4, Bytes({0xff, 0xff, 0xff, 0xfe}), -2},
      {typeoid::kInt4, Bytes({0x00, 0x01, 0x00, 0x00}), 65536},
      {typeoid::kOid, Bytes({0xff, 0xff, 0xff, 0xff}), 4294967295LL},
      {typeoid::kInt8, Bytes({0x80, 0, 0, 0, 0, 0, 0, 0}), INT64_MIN},
      {typeoid::kInt8, Bytes({0, 0, 0, 0, 0, 0, 0x01, 0x02}), 258},
      // The wrong width, or a type that is no whole number, is refused.
      {typeoid::kInt2, Bytes({0, 0, 0, 1}), std::nullopt},
      {typeoid::kInt8, Bytes({0, 0, 0, 1}), std::nullopt},
      {typeoid::kInt4, "", std::nullopt},
      {typeoid::kText, Bytes({0, 1}), std::nullopt},
  };
  for (const Case& c : cases) {
    // The message shows type and length, as the raw bytes would be unreadable.
    EXPECT_EQ(BinaryWhole(c.type, c.bytes), c.expected) << c.type << " of " << c.bytes.size();
  }
}

TEST(PgValueBinary, BooleanUuidAndByteaHex) {
  EXPECT_EQ(BinaryBoolean(Bytes({1})), true);
  // An empty optional is not equal to false, so a refusal can't pass for a value here. Only the
  // single bytes 0 and 1 are booleans.
  EXPECT_EQ(BinaryBoolean(Bytes({0})), false);
  EXPECT_EQ(BinaryBoolean(Bytes({2})), std::nullopt);
  EXPECT_EQ(BinaryBoolean(""), std::nullopt);
  // Sixteen bytes in order, two lower-case hex digits each, with hyphens after bytes 4, 6, 8 and
  // 10. Any other length is refused.
  EXPECT_EQ(UuidText(Bytes({0xa0, 0xee, 0xbc, 0x99, 0x9c, 0x0b, 0x4e, 0xf8, 0xbb, 0x6d, 0x6b, 0xb9,
                            0xbd, 0x38, 0x0a, 0x11})),
            "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11");
  EXPECT_EQ(UuidText(Bytes({1, 2, 3})), std::nullopt);
  EXPECT_EQ(ByteaHexText(""), "\\x");
  EXPECT_EQ(ByteaHexText(Bytes({0x00, 0xff, 0x0a})), "\\x00ff0a");
}

// A type belongs in the first list only if its bytes alone determine the server's text. A
// timestamptz shows why others don't: its bytes are a count from a UTC instant, but the text also
// depends on the session's zone.
TEST(PgValueBinary, OnlyTypesWhoseBinaryFormGivesBackTheServersTextAreRead) {
  for (const Oid type : {typeoid::kBool, typeoid::kBytea, typeoid::kName, typeoid::kInt2,
                         typeoid::kInt4, typeoid::kInt8, typeoid::kOid, typeoid::kText,
                         typeoid::kBpchar, typeoid::kVarchar, typeoid::kJson, typeoid::kUuid,
                         typeoid::kDate, typeoid::kTime, typeoid::kTimestamp, typeoid::kNumeric}) {
    EXPECT_TRUE(HasBinaryReading(type)) << type;
  }
  // The session's time zone, the monetary locale, "char"'s octal escapes,
  // floating-point text (which differs between server versions) and
  // intervals are the server's to write.
  for (const Oid type : {typeoid::kChar, typeoid::kFloat4, typeoid::kFloat8, typeoid::kMoney,
                         typeoid::kTimestamptz, Oid{1186}}) {
    EXPECT_FALSE(HasBinaryReading(type)) << type;
  }
}

// Dates are signed 32-bit counts of days from 2000-01-01. 0x2279 is 8825: 8766 days reach
// 2024-01-01, and 59 more reach February 29. There is no year 0, so the day before 0001-01-01 is
// in 1 BC. The largest and smallest counts stand for the infinities.
TEST(PgValueBinary, DaysMicrosecondsAndBase10000DigitsAsTheServerWritesThem) {
  struct Case {
    // A plain function pointer, so readers of different types share one table; each returns no
    // value for bytes it refuses.
    std::optional<std::string> (*read)(std::string_view);
    std::string bytes;
    std::optional<std::string> text;
  };
  // Times count microseconds: 0x0f424a is 1000010, so 00:00:01.00001 with trailing zeros dropped,
  // and 0x141dd76000 is a full day, the last count accepted. A numeric has four 16-bit fields,
  // digit count, weight, sign and display scale, then digits in base 10000. Weight 1 makes 0x04d2
  // = 1234 into 1234 * 10000, and weight -1 makes 1 into 0.0001. A digit above 9999, or fewer
  // digits than the count promises, is refused.
  const std::vector<Case> cases = {
      {DateText, Bytes({0, 0, 0, 0}), "2000-01-01"},
      {DateText, Bytes({0xff, 0xff, 0xff, 0xff}), "1999-12-31"},
      {DateText, Bytes({0x00, 0x00, 0x22, 0x79}), "2024-02-29"},  // 8825 days
      {DateText, Bytes({0xff, 0xf4, 0xdb, 0xf9}), "0001-01-01"},  // -730119 days
      {DateText, Bytes({0xff, 0xf4, 0xdb, 0xf8}), "0001-12-31 BC"},
      {DateText, Bytes({0x7f, 0xff, 0xff, 0xff}), "infinity"},
      {DateText, Bytes({0x80, 0x00, 0x00, 0x00}), "-infinity"},
      {DateText, Bytes({0, 0}), std::nullopt},
      {TimeText, Bytes({0, 0, 0, 0, 0, 0, 0, 0}), "00:00:00"},
      {TimeText, Bytes({0, 0, 0, 0x14, 0x1d, 0xd7, 0x60, 0x00}), "24:00:00"},
      {TimeText, Bytes({0, 0, 0, 0, 0, 0x0f, 0x42, 0x4a}), "00:00:01.00001"},
      {TimeText, Bytes({0, 0, 0, 0x14, 0x1d, 0xd7, 0x60, 0x01}), std::nullopt},
      {TimeStampText, Bytes({0, 0, 0, 0, 0, 0, 0, 0}), "2000-01-01 00:00:00"},
      {TimeStampText, Bytes({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}),
       "1999-12-31 23:59:59.999999"},
      {TimeStampText, Bytes({0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), "infinity"},
      {TimeStampText, Bytes({0x80, 0, 0, 0, 0, 0, 0, 0}), "-infinity"},
      // The earliest count short of -infinity: no overflow on the way.
      {TimeStampText, Bytes({0x80, 0, 0, 0, 0, 0, 0, 1}), "290279-12-22 19:59:05.224193 BC"},
      // 1 digit 1234 of weight 1, scale 2: 12340000.00; negative.
      {NumericText, Bytes({0, 1, 0, 1, 0x40, 0, 0, 2, 0x04, 0xd2}), "-12340000.00"},
      // 0.0001 to 5 places.
      {NumericText, Bytes({0, 1, 0xff, 0xff, 0, 0, 0, 5, 0, 1}), "0.00010"},
      {NumericText, Bytes({0, 0, 0, 0, 0, 0, 0, 0}), "0"},
      {NumericText, Bytes({0, 0, 0, 0, 0xc0, 0, 0, 0}), "NaN"},
      {NumericText, Bytes({0, 0, 0, 0, 0xd0, 0, 0, 0}), "Infinity"},
      {NumericText, Bytes({0, 0, 0, 0, 0xf0, 0, 0, 0}), "-Infinity"},
      {NumericText, Bytes({0, 1, 0, 0, 0, 0, 0, 0, 0x27, 0x10}), std::nullopt},  // digit 10000
      {NumericText, Bytes({0, 2, 0, 0, 0, 0, 0, 0, 0, 1}), std::nullopt},        // short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.read(c.bytes), c.text) << c.text.value_or("(refused)");
  }
}

// A date, time or time stamp a getter can deliver is handed over as one; any
// other as the server's text, which the getters refuse showing that text.
TEST(PgValueBinary, MomentsComeAsMomentsAndTheRestAsTheServersText) {
  using Form = dbxcommon::CellValue::Form;
  // Either moment or text is filled, as form says. The default for text lets the moment rows leave
  // it out.
  struct Case {
    Reader read;
    std::string bytes;
    Form form;
    dbx::TimeStamp moment;  // Date, Time, TimeStamp
    std::string text = {};  // Text
  };
  // Fractions become nanoseconds: 1000010 microseconds are 1 second and 10000 ns, and the count -1
  // gives .999999, so 999999000 ns. Year 1 still comes as a date, but the day before it, 24:00 and
  // the infinities come as text.
  const std::vector<Case> cases = {
      {ReadBinaryDate, Bytes({0x00, 0x00, 0x22, 0x79}), Form::Date, {2024, 2, 29, 0, 0, 0, 0}},
      {ReadBinaryDate, Bytes({0xff, 0xf4, 0xdb, 0xf9}), Form::Date, {1, 1, 1, 0, 0, 0, 0}},
      {ReadBinaryDate, Bytes({0xff, 0xf4, 0xdb, 0xf8}), Form::Text, {}, "0001-12-31 BC"},
      {ReadBinaryDate, Bytes({0x7f, 0xff, 0xff, 0xff}), Form::Text, {}, "infinity"},
      {ReadBinaryTime,
       Bytes({0, 0, 0, 0, 0, 0x0f, 0x42, 0x4a}),
       Form::Time,
       {0, 0, 0, 0, 0, 1, 10000}},
      {ReadBinaryTime, Bytes({0, 0, 0, 0x14, 0x1d, 0xd7, 0x60, 0x00}), Form::Text, {}, "24:00:00"},
      {ReadBinaryTimeStamp,
       Bytes({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}),
       Form::TimeStamp,
       {1999, 12, 31, 23, 59, 59, 999999000}},
      {ReadBinaryTimeStamp, Bytes({0x80, 0, 0, 0, 0, 0, 0, 0}), Form::Text, {}, "-infinity"},
  };
  // Each reader gets a pointer to this string, so it is declared outside the loop to outlive every
  // Reading made with it.
  std::string made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.empty() ? std::to_string(c.moment.year) : c.text);
    const Reading reading = c.read(c.bytes, ReadFor{dbxcommon::Wanted::Date, 0, &made});
    // Text is not a refusal at this stage: the reader succeeds and leaves it to the getter to turn
    // the value down.
    ASSERT_EQ(reading.refused, nullptr);
    ASSERT_EQ(reading.value.form, c.form);
    const dbx::TimeStamp& m = reading.value.moment;
    if (c.form == Form::Text) {
      EXPECT_EQ(reading.value.bytes, c.text);
    } else {
      // All seven fields are compared, so a date must also leave its time fields zero, and a time
      // its date fields.
      EXPECT_EQ(std::tie(m.year, m.month, m.day, m.hour, m.minute, m.second, m.fraction),
                std::tie(c.moment.year, c.moment.month, c.moment.day, c.moment.hour,
                         c.moment.minute, c.moment.second, c.moment.fraction));
    }
  }
  // Bytes of the wrong size are refused, shown as a binary value.
  for (const Reader read : {ReadBinaryDate, ReadBinaryTime, ReadBinaryTimeStamp}) {
    // The input is a temporary that ends with this statement, so the checks below look only at the
    // refusal and the form, not at the value's bytes.
    const Reading reading = read(Bytes({0, 1}), ReadFor{dbxcommon::Wanted::Date, 0, &made});
    EXPECT_STREQ(reading.refused, "a value of its type");
    EXPECT_EQ(reading.value.form, Form::Bytes);
  }
}

}  // namespace
}  // namespace pgtest
