// The server's column types as the driver reports them, and each value
// delivered exactly, read from the test database's table `kinds` and from
// literals; values that no field kind can hold are refused naming the column.

#include <cmath>
#include <cstdio>

#include "PgFixture.h"

namespace pgtest {
namespace {

using dbx::ColumnKind;
using PgTypesTest = PgFixture;

// The value of column 1 of the current row, written out by its kind.
std::string ValueText(dbx::ISQLCursor& cursor, ColumnKind kind, dbx::Status* status) {
  // Starts false, and every getter below gets its address. The text cases format the value before
  // looking at it, which is why the variables they format are all initialised: a refused or NULL
  // value then prints as zeros instead of indeterminate memory.
  bool isNull = false;
  // Large enough for the longest text formatted here: a time stamp of seven ints, each at most 11
  // characters with its sign, plus six separators is 83 characters and the terminator.
  char buffer[96];
  // The kind is the caller's choice and need not be the column's own. Tests use that to read an
  // integer column through getBytes, or a text column through getLong, and look at what the driver
  // answers.
  switch (kind) {
    case ColumnKind::Int16:
    case ColumnKind::Int32:
    case ColumnKind::UInt32:
    case ColumnKind::Int64: {
      // 64 bits hold all four kinds, the unsigned one included: the largest oid, 4294967295, would
      // turn negative in 32 bits.
      std::int64_t value = 0;
      *status = cursor.getLong(1, &value, &isNull);
      return isNull ? "NULL" : std::to_string(value);
    }
    case ColumnKind::Float: {
      double value = 0;
      *status = cursor.getDouble(1, &value, &isNull);
      // Seventeen significant digits tell any two doubles apart, so a value that is off by one bit
      // prints differently. The double nearest 0.1 gives 0.10000000000000001, while the 4-byte
      // float 0.1 merely widened would give 0.10000000149011612.
      std::snprintf(buffer, sizeof buffer, "%.17g", value);
      return isNull ? "NULL" : buffer;
    }
    case ColumnKind::Bcd:
    case ColumnKind::FmtBcd: {
      const char* value = nullptr;
      *status = cursor.getNumeric(1, &value, &isNull);
      // A getter that fails may leave the pointer null, and building a std::string from a null
      // pointer is undefined, so that case gets a text of its own that no expected value matches.
      return isNull ? "NULL" : (value != nullptr ? value : "<null pointer>");
    }
    case ColumnKind::Boolean: {
      bool value = false;
      *status = cursor.getBoolean(1, &value, &isNull);
      return isNull ? "NULL" : (value ? "true" : "false");
    }
    case ColumnKind::Date: {
      dbx::Date d{};
      *status = cursor.getDate(1, &d, &isNull);
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
      return isNull ? "NULL" : buffer;
    }
    case ColumnKind::Time: {
      dbx::TimeOfDay t{};
      *status = cursor.getTime(1, &t, &isNull);
      std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                    t.millisecond);
      return isNull ? "NULL" : buffer;
    }
    case ColumnKind::TimeStamp: {
      dbx::TimeStamp s{};
      *status = cursor.getTimeStamp(1, &s, &isNull);
      // The fraction is in nanoseconds and padded to nine digits, so the server's .999999 has to
      // arrive as 999999000 and one microsecond as 000001000.
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%09d", s.year, s.month,
                    s.day, s.hour, s.minute, s.second, s.fraction);
      return isNull ? "NULL" : buffer;
    }
    // Strings, memos and blobs are read twice: getValueSize gives the length, getBytes copies into
    // a string of just that length, and getBytesView lends the same value. The length comes from
    // the driver throughout, so zero bytes inside a blob survive.
    default: {
      std::int64_t size = 0;
      *status = cursor.getValueSize(1, &size, &isNull);
      // A failure also returns "NULL" here. Only the status tells it from a real NULL, so a caller
      // has to check both.
      if (*status != dbx::kSuccess || isNull) return "NULL";
      std::string bytes(static_cast<std::size_t>(size), '\0');
      *status = cursor.getBytes(1, bytes.data(), size);
      // The lent bytes are the same as the copied ones.
      const char* data = nullptr;
      std::int64_t viewSize = -1;
      // The view is asked for only after the copy succeeded, so a failure of getBytes stays in the
      // status and isn't overwritten by a later success.
      if (*status == dbx::kSuccess) *status = cursor.getBytesView(1, &data, &viewSize, &isNull);
      if (*status == dbx::kSuccess &&
          std::string(data, static_cast<std::size_t>(viewSize)) != bytes) {
        // The status stays a success in this case; the test fails because this text equals no
        // expected value.
        return "<the lent bytes differ from the copied ones>";
      }
      return bytes;
    }
  }
}

// One column expression with an optional FROM part, put after "SELECT ", and what the driver must
// report for it. Kinds without a declared length or precision expect 0 for both numbers.
struct TypeCase {
  const char* select;  // one column
  ColumnKind kind;
  std::int32_t precision, scale;
  std::string value;  // as ValueText writes it
};

// Runs each case twice, once per transfer form, and checks the column's description first, then
// the value through the getter of its kind, then the value through getBytes.
TEST_F(PgTypesTest, EachServerTypeGivesItsKindAndItsExactValue) {
  // Precision and scale describe the column, not the value: an undeclared numeric reports 38 and
  // 0, yet its value with 21 decimals must arrive whole. For numeric(5,-1) the server rounds to
  // tens, so 12.5 becomes 10, and five digits plus the one forced zero make precision 6 with scale
  // 0. The rows read with OFFSET 1 hold NULL.
  const std::vector<TypeCase> cases = {
      {"k_smallint FROM kinds LIMIT 1", ColumnKind::Int16, 0, 0, "-32768"},
      {"k_integer FROM kinds LIMIT 1", ColumnKind::Int32, 0, 0, "2147483647"},
      {"k_bigint FROM kinds LIMIT 1", ColumnKind::Int64, 0, 0, "-9223372036854775808"},
      {"k_numeric FROM kinds LIMIT 1", ColumnKind::Bcd, 10, 2, "-12345678.90"},
      {"k_wide FROM kinds LIMIT 1", ColumnKind::FmtBcd, 30, 8, "1234567890123456789012.12345678"},
      {"k_numeric_any FROM kinds LIMIT 1", ColumnKind::FmtBcd, 38, 0, "0.000000000000000000001"},
      {"12.5::numeric(5,-1)", ColumnKind::Bcd, 6, 0, "10"},
      {"k_real FROM kinds LIMIT 1", ColumnKind::Float, 0, 0, "0.10000000000000001"},
      {"k_double FROM kinds LIMIT 1", ColumnKind::Float, 0, 0, "0.10000000000000001"},
      {"k_money FROM kinds LIMIT 1", ColumnKind::FmtBcd, 19, 2, "-92233720368547758.08"},
      {"k_date FROM kinds LIMIT 1", ColumnKind::Date, 0, 0, "2024-02-29"},
      {"k_time FROM kinds LIMIT 1", ColumnKind::Time, 0, 0, "23:59:58.123"},
      {"k_timestamp FROM kinds LIMIT 1", ColumnKind::TimeStamp, 0, 0,
       "1999-12-31 23:59:59.999999000"},
      {"k_boolean FROM kinds LIMIT 1", ColumnKind::Boolean, 0, 0, "true"},
      {"k_char FROM kinds LIMIT 1", ColumnKind::FixedString, 5, 0, "ab   "},
      {"k_varchar FROM kinds LIMIT 1", ColumnKind::String, 10, 0, "v\xc3\xa4r"},
      {"'x'::varchar", ColumnKind::String, 0, 0, "x"},
      {"k_text FROM kinds LIMIT 1", ColumnKind::Memo, 0, 0, "line\nbreak"},
      {"k_bytea FROM kinds LIMIT 1", ColumnKind::Blob, 0, 0, std::string("\x00\xff\r\n", 4)},
      {"k_uuid FROM kinds LIMIT 1", ColumnKind::Memo, 0, 0, "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
      {"k_json FROM kinds LIMIT 1", ColumnKind::Memo, 0, 0, "{\"a\": 1}"},
      {"k_array FROM kinds LIMIT 1", ColumnKind::Memo, 0, 0, "{1,2,3}"},
      {"'1 day 02:00'::interval", ColumnKind::Memo, 0, 0, "1 day 02:00:00"},
      {"42::oid", ColumnKind::UInt32, 0, 0, "42"},
      {"'pg_class'::name", ColumnKind::String, 63, 0, "pg_class"},
      {"'2000-01-01 00:00:00+00'::timestamptz AT TIME ZONE 'UTC'", ColumnKind::TimeStamp, 0, 0,
       "2000-01-01 00:00:00.000000000"},
      // Exact doubles: the shortest text the server sends reads back as the
      // very double, at both ends of the range.
      {"1.7976931348623157e308::float8", ColumnKind::Float, 0, 0, "1.7976931348623157e+308"},
      {"5e-324::float8", ColumnKind::Float, 0, 0, "4.9406564584124654e-324"},
      {"(1::float8 / 3)", ColumnKind::Float, 0, 0, "0.33333333333333331"},
      // NaN and the infinities are floating-point values; a 4-byte float is
      // the double of its shortest text.
      {"'NaN'::float8", ColumnKind::Float, 0, 0, "nan"},
      {"'-Infinity'::float8", ColumnKind::Float, 0, 0, "-inf"},
      {"'Infinity'::real", ColumnKind::Float, 0, 0, "inf"},
      {"1e20::real", ColumnKind::Float, 0, 0, "1e+20"},
      {"k_integer FROM kinds OFFSET 1", ColumnKind::Int32, 0, 0, "NULL"},
      {"k_bytea FROM kinds OFFSET 1", ColumnKind::Blob, 0, 0, "NULL"},
  };
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  for (const TypeCase& c : cases) {
    // Alone, a column whose type has a binary reading comes in binary form;
    // beside an interval (which has none) the same column comes as text.
    // Both forms give the same value, and the same bytes to getBytes.
    std::string bytesOfOneForm;
    // The order matters: the pass without the interval fills bytesOfOneForm, and the second pass
    // compares against it.
    for (const bool besideText : {false, true}) {
      std::string select = c.select;
      if (besideText) {
        // The interval goes in as a second column, before FROM if there is one, so the tested
        // column stays column 1. "k_date FROM kinds LIMIT 1" becomes "k_date, '1 day'::interval
        // FROM kinds LIMIT 1", and "42::oid" becomes "42::oid, '1 day'::interval".
        const std::size_t from = select.find(" FROM ");
        select.insert(from == std::string::npos ? select.size() : from, ", '1 day'::interval");
      }
      SCOPED_TRACE(select);
      auto cursor = Query("SELECT " + select);
      ASSERT_NE(cursor, nullptr);
      ColumnKind kind{};
      // No case expects -1, so a getter that reports success without writing its result is
      // noticed.
      std::int32_t precision = -1, scale = -1;
      ASSERT_EQ(cursor->getColumnKind(1, &kind), dbx::kSuccess);
      ASSERT_EQ(cursor->getColumnPrecision(1, &precision), dbx::kSuccess);
      ASSERT_EQ(cursor->getColumnScale(1, &scale), dbx::kSuccess);
      EXPECT_EQ(kind, c.kind);
      EXPECT_EQ(precision, c.precision);
      EXPECT_EQ(scale, c.scale);
      ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
      dbx::Status status = -1;
      // Uses the kind the driver reported, as an application would, and not the one in the table.
      EXPECT_EQ(ValueText(*cursor, kind, &status), c.value);
      EXPECT_EQ(status, dbx::kSuccess) << ErrorText(*cursor);
      // Reads the same cell again without another next(), this time as bytes. It works for every
      // kind in the table, so numbers and dates are compared as text too, and a NULL gives "NULL"
      // in both passes.
      const std::string bytes = ValueText(*cursor, ColumnKind::Memo, &status);
      EXPECT_EQ(status, dbx::kSuccess) << ErrorText(*cursor);
      if (besideText) {
        EXPECT_EQ(bytes, bytesOfOneForm);
      } else {
        bytesOfOneForm = bytes;
      }
    }
  }
}

// There are no expected values here: the two forms are checked against each other, so a new edge
// case needs only its literal.
TEST_F(PgTypesTest, BinaryAndTextFormsGiveTheSameValuesAtTheEdges) {
  // Each row is read alone (binary form where the type has one) and beside
  // an interval (text form); every getter gives the same in both, refusals
  // included.
  const std::vector<std::string> selects = {
      "(-32768)::int2", "32767::int2", "(-2147483648)::int4", "(-9223372036854775808)::int8",
      "9223372036854775807::int8", "4294967295::oid", "0::oid", "true", "false", "'\\x'::bytea",
      "'\\x00ff10'::bytea", "'ab  '::char(4)", "''::text", "'x'::name", "'{\"k\": [1, 2]}'::json",
      "'00000000-0000-0000-0000-0000000000ff'::uuid", "'Gr\xc3\xbc\xc3\x9f'::varchar(10)",
      // Days: both ends of the range, the change of era, leap days, infinity.
      "'4713-01-01 BC'::date", "'5874897-12-31'::date", "'0001-01-01'::date",
      "'0001-12-31 BC'::date", "'0044-03-15 BC'::date", "'1900-02-28'::date", "'2000-02-29'::date",
      "'2100-03-01'::date", "'1999-12-31'::date", "'10000-01-01'::date", "'infinity'::date",
      "'-infinity'::date",
      // Microseconds of a day, trailing zeros of the fraction dropped.
      "'00:00'::time", "'23:59:59.999999'::time", "'24:00'::time", "'12:00:00.5'::time",
      "'01:02:03.00001'::time", "'08:00:00.123'::time(2)",
      // Time stamps: before 2000 (a negative count), BC, past 9999, infinity.
      "'1999-12-31 23:59:59.999999'::timestamp", "'2000-01-01 00:00:00.000001'::timestamp",
      "'1969-07-20 20:17:40'::timestamp", "'4713-11-24 00:00:00 BC'::timestamp",
      "'0001-01-01 00:00:00 BC'::timestamp", "'0001-01-01 00:00:00'::timestamp",
      "'294276-12-31 23:59:59.999999'::timestamp", "'10000-01-01 12:00'::timestamp",
      "'infinity'::timestamp", "'-infinity'::timestamp",
      // numeric: zero, scales past and short of the digits, groups of zeros.
      "0::numeric", "'-0.000'::numeric", "0.0001::numeric", "'0.00001000'::numeric",
      "12345678.90::numeric(10,2)", "'1e-30'::numeric", "'1e30'::numeric", "100000000::numeric",
      "10000::numeric", "9999.9999::numeric", "'-12.5'::numeric(5,-1)", "123.456::numeric(10,2)",
      "'NaN'::numeric", "'Infinity'::numeric", "'-Infinity'::numeric", "(2::numeric ^ 200)",
      "(1::numeric / 3)"};
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  // Each value goes through all of these, whether or not they suit its type. A mismatch such as a
  // uuid read as a date should be refused, and the wording of the refusal is compared like a
  // value.
  const std::vector<ColumnKind> getters = {
      ColumnKind::Int64, ColumnKind::Float,     ColumnKind::FmtBcd, ColumnKind::Boolean,
      ColumnKind::Date,  ColumnKind::TimeStamp, ColumnKind::Memo};
  for (const std::string& select : selects) {
    SCOPED_TRACE(select);
    // Indexed by form: 0 is the column alone, 1 the column beside the interval. Within each,
    // position i belongs to getters[i], so a difference in the failure output leads straight to
    // the getter.
    std::vector<std::string> seen[2];
    for (const int form : {0, 1}) {
      // Appending at the end is enough because none of these selects has a FROM; one that had
      // would need the insertion used in the test above.
      auto cursor = Query("SELECT " + select + (form == 1 ? ", '1 day'::interval" : ""));
      ASSERT_NE(cursor, nullptr);
      ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
      for (const ColumnKind getter : getters) {
        dbx::Status status = -1;
        const std::string value = ValueText(*cursor, getter, &status);
        // The error text is taken right after its getter, before another one runs on the cursor.
        // The prefix keeps a refusal from being equal to a delivered value.
        seen[form].push_back(status == dbx::kSuccess ? value : "refused: " + ErrorText(*cursor));
      }
    }
    EXPECT_EQ(seen[0], seen[1]);
  }
}

// The stored instant is midnight UTC at the start of 2000. Kolkata is 5:30 ahead and reads 05:30,
// St. John's is 3:30 behind and reads 20:30 of the day before, so half hours and the change of
// year are both covered.
TEST_F(PgTypesTest, TimeStampWithTimeZoneIsTheSessionsWallClockTime) {
  struct Case {
    const char* zone;
    std::string value;
  };
  const std::vector<Case> cases = {{"UTC", "2000-01-01 00:00:00.000000000"},
                                   {"Asia/Kolkata", "2000-01-01 05:30:00.000000000"},
                                   {"America/St_Johns", "1999-12-31 20:30:00.000000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    // The zone is a startup option, so each case logs in anew. The single quotes hold "-c
    // TimeZone=..." together as one value of the connection string, where a bare space would end
    // it.
    ASSERT_EQ(Connect(std::string("options='-c TimeZone=") + c.zone + "'"), dbx::kSuccess)
        << ErrorText(*connection_);
    auto cursor = Query("SELECT k_timestamptz FROM kinds LIMIT 1");
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->next(), dbx::kSuccess);
    dbx::Status status = -1;
    EXPECT_EQ(ValueText(*cursor, ColumnKind::TimeStamp, &status), c.value);
    EXPECT_EQ(status, dbx::kSuccess) << ErrorText(*cursor);
  }
}

// The amount is the smallest 64-bit count, -9223372036854775808 cents, which a double could not
// hold exactly. The locales differ in symbol, separators and grouping, and none of that may show
// in the result.
TEST_F(PgTypesTest, MoneyIsExactWhateverTheServersMonetaryLocale) {
  struct Case {
    const char* locale;
    std::int32_t scale;
    std::string value;
  };
  // The stored amount is a count of the locale's smallest unit.
  const std::vector<Case> cases = {{"C", 2, "-92233720368547758.08"},
                                   {"en_US.UTF-8", 2, "-92233720368547758.08"},
                                   {"de_DE.UTF-8", 2, "-92233720368547758.08"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ASSERT_EQ(Connect(std::string("options='-c lc_monetary=") + c.locale + "'"), dbx::kSuccess)
        << ErrorText(*connection_);
    auto cursor = Query("SELECT k_money FROM kinds LIMIT 1");
    ASSERT_NE(cursor, nullptr);
    std::int32_t scale = -1;
    ASSERT_EQ(cursor->getColumnScale(1, &scale), dbx::kSuccess);
    // Checked before the first next(): the scale has to be known from the column's description,
    // before any row is read.
    EXPECT_EQ(scale, c.scale);
    ASSERT_EQ(cursor->next(), dbx::kSuccess);
    dbx::Status status = -1;
    EXPECT_EQ(ValueText(*cursor, ColumnKind::FmtBcd, &status), c.value);
    EXPECT_EQ(status, dbx::kSuccess) << ErrorText(*cursor);
  }
}

TEST_F(PgTypesTest, ValuesNoKindCanHoldAreRefusedNamingTheColumn) {
  struct Case {
    const char* select;
    ColumnKind kind;
    std::string text;
  };
  // The kind picks the getter, not the column's type. The aliases give the messages a known column
  // name to quote. In the last case "ä" fills bytes 40 and 41, so a cut after 40 bytes would split
  // it and leave invalid UTF-8.
  const std::vector<Case> cases = {
      {"'NaN'::numeric AS n", ColumnKind::FmtBcd,
       "Column 'n': the value 'NaN' is not a decimal number"},
      {"'infinity'::date AS d", ColumnKind::Date,
       "Column 'd': the value 'infinity' is not a date of the years 1 to 9999"},
      {"'0044-03-15 BC'::date AS d", ColumnKind::Date,
       "Column 'd': the value '0044-03-15 BC' is not a date of the years 1 to 9999"},
      {"'24:00'::time AS t", ColumnKind::Time,
       "Column 't': the value '24:00:00' is not a time of day from 00:00:00 to 23:59:59"},
      {"'-infinity'::timestamp AS s", ColumnKind::TimeStamp,
       "Column 's': the value '-infinity' is not a time stamp of the years 1 to 9999"},
      // A long text is cut before a whole character: 39 letters, then "ä".
      {"repeat('a', 39) || 'äb' AS w", ColumnKind::Int64,
       "Column 'w': the value '" + std::string(39, 'a') + "...' is not a 64-bit integer"},
  };
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    auto cursor = Query(std::string("SELECT ") + c.select);
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->next(), dbx::kSuccess);
    dbx::Status status = -1;
    // The returned text is ignored, since after a refusal it only shows the initial zeros.
    ValueText(*cursor, c.kind, &status);
    // Any status from kDriverError upwards counts as a refusal; the exact code is left open, while
    // the text below is fixed to the letter.
    EXPECT_GE(status, dbx::kDriverError);
    EXPECT_EQ(ErrorText(*cursor), c.text);
  }
}

TEST_F(PgTypesTest, TextOfADatabaseInAnotherEncodingArrivesAsUtf8) {
  // Host, port and database name travel together as one connection string in the database
  // argument, while user and password are passed separately.
  const std::string database = "host=" + env_["PGHOST"] + " port=" + env_["PGPORT"] +
                               " dbname=" + env_["PG_LATIN1_DATABASE"];
  ASSERT_EQ(
      NewConnection().connect(database.c_str(), env_["PGUSER"].c_str(), env_["PGPASSWORD"].c_str()),
      dbx::kSuccess)
      << ErrorText(*connection_);
  auto cursor = Query("SELECT ISSUE_DATA FROM zorud21");
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->next(), dbx::kSuccess);
  dbx::Status status = -1;
  // LATIN1 stores "ü" and "ß" as one byte each, FC and DF; the driver must deliver the two-byte
  // UTF-8 forms. The literal is split because a hex escape takes every hex digit that follows, and
  // the "e" would otherwise join \x9f.
  EXPECT_EQ(ValueText(*cursor, ColumnKind::Memo, &status),
            "Gr\xc3\xbc\xc3\x9f"
            "e aus LATIN1");
  EXPECT_EQ(status, dbx::kSuccess);
}

}  // namespace
}  // namespace pgtest
