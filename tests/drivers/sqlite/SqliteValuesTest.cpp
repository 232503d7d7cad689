// What the SQLite driver reports for each declared column type, and the
// values it delivers in each kind: exact, or an error naming the column.

#include <array>
#include <charconv>
#include <cstdio>

#include "SqliteFixture.h"

namespace iv {

namespace sqlitetest {
namespace {

using dbx::ColumnKind;

// Each parameterized case builds its own small database, opens it through the driver and runs one
// query. The first suite checks only what the cursor says about column 1, while the second steps
// to the row and reads the value. ReadAs joins the value tests together: it turns a value, a NULL
// or a failure into one string, so a single comparison covers them all. The value suite passes it
// the kind the driver itself reported, so a wrong kind also shows up as a wrong value. Two single
// tests at the end cover long text in errors and a blob of several megabytes.
struct KindCase {
  const char* declared;  // declared type; "" for the expression in `select`
  const char* select;    // the query after "select", on the table k(c <declared>)
  ColumnKind kind;
  // Character and binary kinds carry their declared length here with a scale of 0, so VARCHAR(40)
  // expects 40 and 0. Integer kinds expect 0 even when a width is written, as in int(11).
  std::int32_t precision;
  std::int32_t scale;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter of a failing case, so it has to stay in the namespace of KindCase.
void PrintTo(const KindCase& c, std::ostream* out) {
  *out << c.declared << " / select " << c.select;
}

// WithParamInterface adds the parameter to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class SqliteKindTest : public SqliteFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SqliteKindTest, DeclaredTypeGivesTheKind) {
  const KindCase& c = GetParam();
  // Expression cases still need a column c to compute with, so an empty declared type makes it an
  // integer column.
  const std::string declared = *c.declared != '\0' ? c.declared : "integer";
  // The single row holds 1, and cases that go by the storage class depend on that. A column
  // declared STRING has NUMERIC affinity in SQLite, so the 1 stays an integer and the expected
  // kind is Int64.
  ASSERT_EQ(Connect(MakeDatabase("create table k(c " + declared + "); insert into k values(1);")),
            dbx::kSuccess);
  // The metadata is read without calling next(), so the kind of an expression must be known before
  // the caller steps to the first row.
  auto cursor = Query(std::string("select ") + c.select);
  ASSERT_NE(cursor, nullptr);
  dbx::ColumnKind kind{};
  // No case expects -1, so a getter that reports success without writing its result fails the
  // comparison below.
  std::int32_t precision = -1, scale = -1;
  ASSERT_EQ(cursor->getColumnKind(1, &kind), dbx::kSuccess);
  ASSERT_EQ(cursor->getColumnPrecision(1, &precision), dbx::kSuccess);
  ASSERT_EQ(cursor->getColumnScale(1, &scale), dbx::kSuccess);
  // Compared as integers so that a mismatch prints two readable numbers.
  EXPECT_EQ(static_cast<int>(kind), static_cast<int>(c.kind));
  EXPECT_EQ(precision, c.precision);
  EXPECT_EQ(scale, c.scale);
}

// The decimal cases sit on both sides of a border: DECIMAL(14, 4) is still Bcd, but 15 digits in
// DECIMAL(15,2) or 5 decimals in NUMERIC(10,5) give FmtBcd, and a bare NUMERIC gives FmtBcd with
// 38 and 0. Lower case, a doubled space and a space after the comma must not change the mapping.
// VARCHAR(10, 2) keeps its kind but loses its length. With "where 0" there is no first row to
// decide by, so the result is String, as for a null value.
INSTANTIATE_TEST_SUITE_P(
    Types, SqliteKindTest,
    ::testing::Values(KindCase{"TINYINT", "c from k", ColumnKind::Int16, 0, 0},
                      KindCase{"smallint", "c from k", ColumnKind::Int16, 0, 0},
                      KindCase{"INT2", "c from k", ColumnKind::Int16, 0, 0},
                      KindCase{"INT", "c from k", ColumnKind::Int32, 0, 0},
                      KindCase{"int(11)", "c from k", ColumnKind::Int32, 0, 0},
                      KindCase{"MEDIUMINT", "c from k", ColumnKind::Int32, 0, 0},
                      KindCase{"INT4", "c from k", ColumnKind::Int32, 0, 0},
                      KindCase{"INTEGER", "c from k", ColumnKind::Int64, 0, 0},
                      KindCase{"BIGINT", "c from k", ColumnKind::Int64, 0, 0},
                      KindCase{"INT8", "c from k", ColumnKind::Int64, 0, 0},
                      KindCase{"UNSIGNED  BIG INT", "c from k", ColumnKind::Int64, 0, 0},
                      KindCase{"REAL", "c from k", ColumnKind::Float, 0, 0},
                      KindCase{"DOUBLE", "c from k", ColumnKind::Float, 0, 0},
                      KindCase{"DOUBLE PRECISION", "c from k", ColumnKind::Float, 0, 0},
                      KindCase{"FLOAT", "c from k", ColumnKind::Float, 0, 0},
                      KindCase{"MONEY", "c from k", ColumnKind::Currency, 0, 0},
                      KindCase{"NUMERIC(10,2)", "c from k", ColumnKind::Bcd, 10, 2},
                      KindCase{"DECIMAL(14, 4)", "c from k", ColumnKind::Bcd, 14, 4},
                      KindCase{"DECIMAL(9)", "c from k", ColumnKind::Bcd, 9, 0},
                      KindCase{"DECIMAL(15,2)", "c from k", ColumnKind::FmtBcd, 15, 2},
                      KindCase{"NUMERIC(10,5)", "c from k", ColumnKind::FmtBcd, 10, 5},
                      KindCase{"NUMERIC", "c from k", ColumnKind::FmtBcd, 38, 0},
                      KindCase{"NUMBER(12,2)", "c from k", ColumnKind::Bcd, 12, 2},
                      KindCase{"CHAR(5)", "c from k", ColumnKind::FixedString, 5, 0},
                      KindCase{"CHARACTER(3)", "c from k", ColumnKind::FixedString, 3, 0},
                      KindCase{"NCHAR(2)", "c from k", ColumnKind::FixedString, 2, 0},
                      KindCase{"VARCHAR(40)", "c from k", ColumnKind::String, 40, 0},
                      KindCase{"VARCHAR2(30)", "c from k", ColumnKind::String, 30, 0},
                      KindCase{"NVARCHAR(10)", "c from k", ColumnKind::String, 10, 0},
                      KindCase{"VARCHAR", "c from k", ColumnKind::String, 0, 0},
                      KindCase{"CHARACTER VARYING(8)", "c from k", ColumnKind::String, 8, 0},
                      KindCase{"TEXT", "c from k", ColumnKind::Memo, 0, 0},
                      KindCase{"CLOB", "c from k", ColumnKind::Memo, 0, 0},
                      KindCase{"BLOB", "c from k", ColumnKind::Blob, 0, 0},
                      KindCase{"BINARY(16)", "c from k", ColumnKind::Bytes, 16, 0},
                      KindCase{"VARBINARY(16)", "c from k", ColumnKind::VarBytes, 16, 0},
                      KindCase{"DATE", "c from k", ColumnKind::Date, 0, 0},
                      KindCase{"TIME", "c from k", ColumnKind::Time, 0, 0},
                      KindCase{"TIMESTAMP", "c from k", ColumnKind::TimeStamp, 0, 0},
                      KindCase{"DATETIME", "c from k", ColumnKind::TimeStamp, 0, 0},
                      KindCase{"BOOLEAN", "c from k", ColumnKind::Boolean, 0, 0},
                      KindCase{"BOOL", "c from k", ColumnKind::Boolean, 0, 0},
                      // Types the mapping does not know go by the value's storage class.
                      KindCase{"STRING", "c from k", ColumnKind::Int64, 0, 0},
                      KindCase{"DECIMAL(-1)", "c from k", ColumnKind::Int64, 0, 0},
                      KindCase{"VARCHAR(10, 2)", "c from k", ColumnKind::String, 0, 0},
                      // Expressions have no declared type: the first row's value decides.
                      KindCase{"", "c + 1 from k", ColumnKind::Int64, 0, 0},
                      KindCase{"", "c * 1.5 from k", ColumnKind::Float, 0, 0},
                      KindCase{"", "'a' || c from k", ColumnKind::String, 0, 0},
                      KindCase{"", "x'00' || c from k", ColumnKind::String, 0, 0},
                      KindCase{"", "cast(x'00' as blob) from k", ColumnKind::Blob, 0, 0},
                      KindCase{"", "null from k", ColumnKind::String, 0, 0},
                      KindCase{"", "c + 1 from k where 0", ColumnKind::String, 0, 0},
                      KindCase{"", "1.5 from k where 0", ColumnKind::String, 0, 0}));

// A value read by the getter of its kind, written out: "<null>" for NULL,
// "error: <text>" for a failure.
std::string ReadAs(dbx::ISQLCursor& cursor, ColumnKind kind) {
  // Starts as true, so a getter that succeeds but leaves the flag alone yields "<null>" and fails
  // every case that expects a value.
  bool isNull = true;
  dbx::Status status = dbx::kSuccess;
  std::string text;
  char buffer[64];
  switch (kind) {
    case ColumnKind::Int16:
    case ColumnKind::Int32:
    case ColumnKind::Int64: {
      std::int64_t value = 0;
      // One getter serves all three integer widths, so the range check has to come from the
      // driver's knowledge of the column: 32768 read from a SMALLINT column is expected as an
      // error, not as a number.
      status = cursor.getLong(1, &value, &isNull);
      text = std::to_string(value);
      break;
    }
    case ColumnKind::Float:
    case ColumnKind::Currency: {
      double value = 0;
      status = cursor.getDouble(1, &value, &isNull);
      // to_chars writes the shortest digits that read back as the same double, so 0.1 gives "0.1"
      // and 1e20 gives "1e+20". It adds no terminating zero, which is why the end pointer is used
      // in the next step.
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
      text.assign(buffer, end);
      break;
    }
    case ColumnKind::Bcd:
    case ColumnKind::FmtBcd: {
      const char* value = nullptr;
      status = cursor.getNumeric(1, &value, &isNull);
      // The pointer may still be null after a NULL or a failure, and a std::string must not be
      // assigned from a null pointer.
      if (value != nullptr) text = value;
      break;
    }
    case ColumnKind::Boolean: {
      bool value = false;
      status = cursor.getBoolean(1, &value, &isNull);
      text = value ? "true" : "false";
      break;
    }
    case ColumnKind::Date: {
      dbx::Date d{};
      status = cursor.getDate(1, &d, &isNull);
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
      text = buffer;
      break;
    }
    case ColumnKind::Time: {
      dbx::TimeOfDay t{};
      status = cursor.getTime(1, &t, &isNull);
      std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                    t.millisecond);
      text = buffer;
      break;
    }
    case ColumnKind::TimeStamp: {
      dbx::TimeStamp s{};
      status = cursor.getTimeStamp(1, &s, &isNull);
      // The fraction is written as nine digits, in billionths of a second: a stored "03:04:05.5"
      // has a fraction of 500000000 and prints as "03:04:05.500000000".
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%09d", s.year, s.month,
                    s.day, s.hour, s.minute, s.second, s.fraction);
      text = buffer;
      break;
    }
    // Strings, memos, blobs and byte kinds are all read here, by size first and then by content.
    default: {
      std::int64_t size = 0;
      status = cursor.getValueSize(1, &size, &isNull);
      // Leaves the switch with status and isNull as they are, so the code after it reports the
      // failure or the NULL.
      if (status != dbx::kSuccess || isNull) break;
      // Sized from the reported length, not from a terminator, so zero bytes inside the value
      // survive: the text a, 0, b has size 3 and comes back as three bytes.
      text.assign(static_cast<std::size_t>(size), '\0');
      status = cursor.getBytes(1, text.data(), size);
      // The bytes lent without a copy are the same ones.
      const char* lent = nullptr;
      std::int64_t lentSize = -1;
      bool lentNull = true;
      if (status == dbx::kSuccess &&
          (cursor.getBytesView(1, &lent, &lentSize, &lentNull) != dbx::kSuccess || lentNull ||
           std::string_view(lent != nullptr ? lent : "", static_cast<std::size_t>(lentSize)) !=
               text)) {
        // No case expects this text, so a difference between the copied and the lent bytes fails
        // whichever case met it.
        return "lent bytes differ";
      }
      break;
    }
  }
  // The status is checked before anything else, because after a failure text may hold a leftover
  // such as "0" from an untouched variable. Codes from kDriverError upwards have a message on the
  // cursor; lower ones are given as a number.
  if (status != dbx::kSuccess) {
    return status >= dbx::kDriverError ? "error: " + ErrorText(cursor)
                                       : "status " + std::to_string(status);
  }
  return isNull ? "<null>" : text;
}

struct ValueCase {
  const char* declared;
  std::string stored;  // SQL literal inserted into the column
  // A std::string because some results contain zero bytes; these are built with an explicit
  // length, as in std::string("a\0b", 3), since a plain literal would end at the first zero.
  std::string expected;
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.declared << " " << c.stored; }

class SqliteValueTest : public SqliteFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SqliteValueTest, ValueIsDeliveredExactlyOrRefused) {
  const ValueCase& c = GetParam();
  // The column name is quoted and fixed as C because the expected errors name it. The stored text
  // goes into the SQL as it stands, so a case may use an expression such as cast(x'610062' as
  // text) as well as a literal.
  ASSERT_EQ(Connect(MakeDatabase(std::string("create table v(\"C\" ") + c.declared +
                                 "); insert into v values(" + c.stored + ");")),
            dbx::kSuccess);
  auto cursor = Query("select * from v");
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->next(), dbx::kSuccess);
  dbx::ColumnKind kind{};
  ASSERT_EQ(cursor->getColumnKind(1, &kind), dbx::kSuccess);
  EXPECT_EQ(ReadAs(*cursor, kind), c.expected);
  // A value that cannot be delivered must leave its message on the cursor alone, so the command's
  // text stays empty even in the error cases.
  EXPECT_EQ(ErrorText(*command_), "") << "value errors are the cursor's";
}

// SQLite's column affinity decides what is really stored. 'abc' stays text in an INT column,
// 20240101 stays an integer in a DATE column and is refused, and 12 becomes the text '12' in a
// VARCHAR. For MONEY, 9007199254740993 is 2^53 + 1, which no double can hold, so an error is
// expected rather than a rounded amount. The value 1e20 prints in full for NUMERIC, read as
// digits, but as 1e+20 for FLOAT, read as a double.
INSTANTIATE_TEST_SUITE_P(
    Values, SqliteValueTest,
    ::testing::Values(
        ValueCase{"SMALLINT", "32767", "32767"}, ValueCase{"SMALLINT", "-32768", "-32768"},
        ValueCase{"SMALLINT", "32768",
                  "error: Column 'C': the value 32768 is not a 16-bit integer"},
        ValueCase{"INT", "-2147483648", "-2147483648"},
        ValueCase{"INT", "2147483648",
                  "error: Column 'C': the value 2147483648 is not a 32-bit integer"},
        ValueCase{"INTEGER", "9223372036854775807", "9223372036854775807"},
        ValueCase{"BIGINT", "-9223372036854775808", "-9223372036854775808"},
        ValueCase{"INT", "'abc'", "error: Column 'C': the value 'abc' is not a 32-bit integer"},
        ValueCase{"INT", "1.5", "error: Column 'C': the value 1.5 is not a 32-bit integer"},
        ValueCase{"INTEGER", "x'0102'",
                  "error: Column 'C': a binary value of 2 bytes is not a 64-bit integer"},
        ValueCase{"REAL", "234.5", "234.5"}, ValueCase{"DOUBLE", "0.1", "0.1"},
        ValueCase{"FLOAT", "1e20", "1e+20"},
        ValueCase{"REAL", "'x'",
                  "error: Column 'C': the value 'x' is not a floating-point number held exactly"},
        ValueCase{"MONEY", "12", "12"},
        ValueCase{"MONEY", "9007199254740993",
                  "error: Column 'C': the value 9007199254740993 is not a floating-point "
                  "number held exactly"},
        // SQLite keeps NUMERIC values as integers or doubles; their digits
        // come out as stored, in plain notation.
        ValueCase{"NUMERIC(10,2)", "'12.50'", "12.5"}, ValueCase{"NUMERIC(10,2)", "-0.25", "-0.25"},
        ValueCase{"NUMERIC(10,2)", "0", "0"},
        ValueCase{"DECIMAL(20,10)", "2.123456789", "2.123456789"},
        ValueCase{"NUMERIC", "123456789012345678", "123456789012345678"},
        ValueCase{"NUMERIC", "1e20", "100000000000000000000"},
        ValueCase{"NUMERIC", "0.00001", "0.00001"},
        ValueCase{"NUMERIC", "'1.2.3'",
                  "error: Column 'C': the value '1.2.3' is not a decimal number"},
        ValueCase{"DATE", "'2024-02-29'", "2024-02-29"},
        ValueCase{"DATE", "'2023-02-29'",
                  "error: Column 'C': the value '2023-02-29' is not a date of the years 1 to 9999"},
        ValueCase{"DATE", "20240101",
                  "error: Column 'C': the value 20240101 is not a date of the years 1 to 9999"},
        ValueCase{"TIME", "'23:59:58.123'", "23:59:58.123"},
        ValueCase{"TIME", "'00:00:00'", "00:00:00.000"},
        ValueCase{"TIME", "'12:30'", "12:30:00.000"},
        ValueCase{"TIME", "'24:00:00'",
                  "error: Column 'C': the value '24:00:00' is not a time of day from 00:00:00 to "
                  "23:59:59"},
        ValueCase{"TIMESTAMP", "'2024-01-02 03:04:05.5'", "2024-01-02 03:04:05.500000000"},
        ValueCase{"DATETIME", "'2024-01-02T00:00:01'", "2024-01-02 00:00:01.000000000"},
        ValueCase{"DATETIME", "'2024-01-02'", "2024-01-02 00:00:00.000000000"},
        ValueCase{"TIMESTAMP", "'yesterday'",
                  "error: Column 'C': the value 'yesterday' is not a time stamp of the years 1 "
                  "to 9999"},
        ValueCase{"BOOLEAN", "TRUE", "true"}, ValueCase{"BOOLEAN", "0", "false"},
        ValueCase{"BOOLEAN", "2",
                  "error: Column 'C': the value 2 is not a boolean (1, 0, true or false)"},
        ValueCase{"INT", "NULL", "<null>"}, ValueCase{"DATE", "NULL", "<null>"},
        ValueCase{"TEXT", "NULL", "<null>"}, ValueCase{"VARCHAR(10)", "'hello'", "hello"},
        ValueCase{"VARCHAR(10)", "12", "12"}, ValueCase{"CHAR(5)", "'ab'", "ab"},
        ValueCase{"TEXT", "cast(x'610062' as text)", std::string("a\0b", 3)},
        ValueCase{"BLOB", "x'00ff10'", std::string("\0\xff\x10", 3)}, ValueCase{"BLOB", "x''", ""},
        ValueCase{"TEXT", "''", ""},
        ValueCase{"TEXT", "'" + std::string(60, 'z') + "'", std::string(60, 'z')}));

TEST_F(SqliteFixture, LongTextInAnErrorIsCut) {
  ASSERT_EQ(Connect(MakeDatabase("create table v(C int); insert into v values('" +
                                 std::string(60, 'z') + "');")),
            dbx::kSuccess);
  auto cursor = Query("select C from v");
  ASSERT_EQ(cursor->next(), dbx::kSuccess);
  // Of the 60 stored characters the message keeps the first 40 and adds "...". The same 60
  // characters in a TEXT column are delivered whole, so the cut concerns only the error text.
  EXPECT_EQ(
      ReadAs(*cursor, ColumnKind::Int32),
      "error: Column 'C': the value '" + std::string(40, 'z') + "...' is not a 32-bit integer");
}

TEST_F(SqliteFixture, LargeBlobIsReadWhole) {
  const std::string path = MakeDatabase("create table b(data blob);");
  // 5 MiB plus 7 bytes, 5242887 in all, so the length is no multiple of a usual page or buffer
  // size and a lost tail would be noticed.
  std::string blob(5 * 1024 * 1024 + 7, '\0');
  // The i * 31 part repeats every 256 bytes, and i / 4096 shifts the pattern by one in each
  // 4096-byte block: byte 0 is 0 and byte 4096 is 1. A block read twice or swapped with its
  // neighbour therefore changes the result.
  for (std::size_t i = 0; i < blob.size(); ++i)
    blob[i] = static_cast<char>((i * 31 + i / 4096) % 256);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "insert into b values(?)", -1, &insert, nullptr), SQLITE_OK);
    // SQLITE_STATIC tells SQLite not to copy the data, so blob must stay alive and unchanged until
    // the statement is finalized.
    sqlite3_bind_blob(insert, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
    // EXPECT rather than ASSERT, so that the statement and the connection are still released when
    // the insert fails.
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    // Must come before sqlite3_close, which refuses with SQLITE_BUSY and leaves the connection
    // open while a statement is unfinalized.
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  ASSERT_EQ(Connect(path), dbx::kSuccess);
  auto cursor = Query("select data from b");
  ASSERT_EQ(cursor->next(), dbx::kSuccess);
  // Compared as a bool so that a failure does not print megabytes of binary data.
  EXPECT_EQ(ReadAs(*cursor, ColumnKind::Blob) == blob, true);
}

}  // namespace
}  // namespace sqlitetest

}  // namespace iv
