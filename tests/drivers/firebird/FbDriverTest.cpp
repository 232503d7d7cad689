// The Firebird driver on database files opened embedded (no server): the
// kind and value of every column type, a blob of many segments, the
// transaction each statement runs in (read-only, the isolation, the lock
// wait), a result given up early ending its statement on the engine, a
// cancel from another thread, a stale cursor, and each failure in the
// engine's own words, never with the password.

#include <cctype>
#include <thread>

#include "FbFixture.h"
#include "drivers/odbc/OdbcFixture.h"

namespace fbtest {
namespace {

using dbx::ColumnKind;
using iv::odbctest::ColumnCase;
using iv::odbctest::ExpectDescribed;
using iv::odbctest::KindedValue;

// One table of every type, its first row a value, its second NULL.
const std::string& KindsDatabase() {
  static const std::string path = MakeDatabase("kinds.fdb", R"(
create table kinds (id integer,
  k_smallint smallint, k_integer integer, k_bigint bigint,
  k_numeric4 numeric(4,2), k_numeric9 numeric(9,2), k_numeric18 numeric(18,4),
  k_decimal decimal(18,2), k_numeric0 numeric(9,0),
  k_float float, k_double double precision,
  k_date date, k_time time, k_timestamp timestamp, k_boolean boolean,
  k_char char(3), k_varchar varchar(10),
  k_win1252 varchar(10) character set win1252, k_latin1 varchar(10) character set iso8859_1,
  k_none varchar(10) character set none, k_char_none char(3) character set none,
  k_octets char(4) character set octets, k_varoctets varchar(8) character set octets,
  k_text blob sub_type text, k_text1252 blob sub_type text character set win1252,
  k_binary blob sub_type binary);
insert into kinds values (1, -32768, -2147483648, -9223372036854775808,
  -327.68, 12345678.90, 900719925474.0993, -12.50, 123456789,
  0.1, 0.1, '2024-01-02', '13:14:15.1234', '2024-01-02 13:14:15.5', true,
  'ë', 'Zoë', 'Zoë €', 'Zoë', 'Zoë', 'ab', x'00ff1020', x'cafe',
  'Zoë text', 'Zoë €', x'00010203');
insert into kinds (id) values (2);
)");
  return path;
}

// A name as the engine keeps a name written without quotes.
std::string ToUpper(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

class FbDriverTest : public FbFixture {};

class FbKindTest : public FbFixture, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(FbKindTest, KindAndValueOfEachColumnType) {
  ASSERT_EQ(Connect(KindsDatabase()), dbx::kSuccess) << ErrorText(*connection_);
  const ColumnCase& expected = GetParam();
  auto cursor = Query(std::string("select ") + expected.column + " from kinds order by id");
  ASSERT_NE(cursor, nullptr);
  // The engine reports an unquoted name in upper case.
  ASSERT_NO_FATAL_FAILURE(ExpectDescribed(*cursor, expected, ToUpper(expected.column)));
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  EXPECT_EQ(KindedValue(*cursor, 1), expected.value);
  // A second read of the same value gives it again (a blob is read once).
  EXPECT_EQ(KindedValue(*cursor, 1), expected.value);
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  EXPECT_EQ(KindedValue(*cursor, 1), "<NULL>");
  EXPECT_EQ(cursor->next(), dbx::kEof);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FbKindTest,
    ::testing::Values(
        ColumnCase{"k_smallint", ColumnKind::Int16, 0, 0, "L:-32768"},
        ColumnCase{"k_integer", ColumnKind::Int32, 0, 0, "L:-2147483648"},
        ColumnCase{"k_bigint", ColumnKind::Int64, 0, 0, "L:-9223372036854775808"},
        // Scaled integers, exact: the storage's digits as the precision.
        ColumnCase{"k_numeric4", ColumnKind::Bcd, 5, 2, "N:-327.68"},
        ColumnCase{"k_numeric9", ColumnKind::Bcd, 10, 2, "N:12345678.90"},
        ColumnCase{"k_numeric18", ColumnKind::FmtBcd, 19, 4, "N:900719925474.0993"},
        ColumnCase{"k_decimal", ColumnKind::FmtBcd, 19, 2, "N:-12.50"},
        ColumnCase{"k_numeric0", ColumnKind::Bcd, 10, 0, "N:123456789"},
        // A 4-byte float as its shortest text reads.
        ColumnCase{"k_float", ColumnKind::Float, 0, 0, "F:0.10000000000000001"},
        ColumnCase{"k_double", ColumnKind::Float, 0, 0, "F:0.10000000000000001"},
        ColumnCase{"k_date", ColumnKind::Date, 0, 0, "D:2024-01-02"},
        ColumnCase{"k_time", ColumnKind::Time, 0, 0, "T:13:14:15"},
        ColumnCase{"k_timestamp", ColumnKind::TimeStamp, 0, 0, "S:2024-01-02 13:14:15.500000000"},
        ColumnCase{"k_boolean", ColumnKind::Boolean, 0, 0, "B:true"},
        // CHAR keeps its blanks to its width in characters.
        ColumnCase{"k_char", ColumnKind::FixedString, 3, 0, "X:\xc3\xab  "},
        ColumnCase{"k_varchar", ColumnKind::String, 10, 0, "X:Zo\xc3\xab"},
        ColumnCase{"k_win1252", ColumnKind::String, 10, 0, "X:Zo\xc3\xab \xe2\x82\xac"},
        ColumnCase{"k_latin1", ColumnKind::String, 10, 0, "X:Zo\xc3\xab"},
        ColumnCase{"k_none", ColumnKind::String, 10, 0, "X:Zo\xc3\xab"},
        ColumnCase{"k_char_none", ColumnKind::FixedString, 3, 0, "X:ab "},
        ColumnCase{"k_octets", ColumnKind::Bytes, 4, 0, std::string("X:\x00\xff\x10\x20", 6)},
        ColumnCase{"k_varoctets", ColumnKind::VarBytes, 8, 0, "X:\xca\xfe"},
        ColumnCase{"k_text", ColumnKind::Memo, 0, 0, "X:Zo\xc3\xab text"},
        ColumnCase{"k_text1252", ColumnKind::Memo, 0, 0, "X:Zo\xc3\xab \xe2\x82\xac"},
        ColumnCase{"k_binary", ColumnKind::Blob, 0, 0, std::string("X:\x00\x01\x02\x03", 6)}),
    [](const auto& info) { return std::string(info.param.column); });

TEST_F(FbDriverTest, ABlobOfManySegmentsIsReadWholeIntoRoomOfItsSize) {
  // 300000 bytes: the engine's segments are at most 64 KB.
  const std::string path = MakeDatabase("blob.fdb", R"(
create table big (b blob sub_type binary, t blob sub_type text);
set term ^;
execute block as
  declare i integer = 0;
  declare b blob sub_type binary;
  declare t blob sub_type text;
  declare b10 varchar(1000) character set octets = '';
  declare t10 varchar(1000) = '';
begin
  while (i < 100) do begin
    b10 = b10 || x'00010203040506070809';
    t10 = t10 || 'ë12345678';
    i = i + 1;
  end
  b = '';
  t = '';
  i = 0;
  while (i < 300) do begin
    b = b || b10;
    t = t || t10;
    i = i + 1;
  end
  insert into big values (:b, :t);
end^
set term ;^
)");
  ASSERT_EQ(Connect(path), dbx::kSuccess) << ErrorText(*connection_);
  auto cursor = Query("select b, t from big");
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  const char* data = nullptr;
  std::int64_t size = 0;
  bool isNull = true;
  ASSERT_EQ(cursor->getBytesView(1, &data, &size, &isNull), dbx::kSuccess) << ErrorText(*cursor);
  ASSERT_EQ(size, 300000);
  for (std::int64_t i = 0; i < size; ++i) {
    ASSERT_EQ(data[i], static_cast<char>(i % 10)) << "at " << i;
  }
  ASSERT_EQ(cursor->getBytesView(2, &data, &size, &isNull), dbx::kSuccess) << ErrorText(*cursor);
  ASSERT_EQ(size, 300000);
  EXPECT_EQ(std::string(data, 10),
            "\xc3\xab"
            "12345678");
  EXPECT_EQ(std::string(data + size - 10, 10),
            "\xc3\xab"
            "12345678");
}

// The transaction a statement runs in, as the engine's monitoring tables
// tell it: read-only, its isolation and its lock wait.
TEST_F(FbDriverTest, EachStatementRunsReadOnlyAtTheChosenIsolationAndLockWait) {
  using Options = std::map<dbx::ConnectionOption, std::int64_t>;
  using dbx::ConnectionOption;
  struct Case {
    const char* label;
    Options options;
    const char* expected;  // isolation mode (1 snapshot, 2 read committed), lock timeout
  };
  const auto level = [](dbx::IsolationLevel l) { return static_cast<std::int64_t>(l); };
  const Case cases[] = {
      {"defaults", {}, "2 -1"},
      {"repeatable read",
       {{ConnectionOption::TransIsolation, level(dbx::IsolationLevel::RepeatableRead)}},
       "1 -1"},
      {"read committed, no wait",
       {{ConnectionOption::TransIsolation, level(dbx::IsolationLevel::ReadCommitted)},
        {ConnectionOption::WaitOnLocks, 0}},
       "2 0"},
      {"dirty read, waiting",
       {{ConnectionOption::TransIsolation, level(dbx::IsolationLevel::DirtyRead)},
        {ConnectionOption::WaitOnLocks, 1}},
       "2 -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(Connect(KindsDatabase(), c.options), dbx::kSuccess) << ErrorText(*connection_);
    EXPECT_EQ(FirstText("select mon$isolation_mode || ' ' || mon$lock_timeout from "
                        "mon$transactions where mon$transaction_id = current_transaction"),
              c.expected);
    EXPECT_EQ(FirstText("select mon$read_only from mon$transactions "
                        "where mon$transaction_id = current_transaction"),
              "1");
    EXPECT_NE(FailureOf("insert into kinds (id) values (3)").find("read-only"), std::string::npos);
    // Character set 4: UTF8.
    EXPECT_EQ(FirstText("select mon$character_set_id from mon$attachments "
                        "where mon$attachment_id = current_connection"),
              "4");
  }
}

TEST_F(FbDriverTest, ASnapshotKeepsWhatACommitChangesMeanwhileAndReadCommittedSeesIt) {
  const std::string path = MakeDatabase("isolation.fdb", R"(
create table t (id integer, v varchar(10));
insert into t values (1, 'old');
insert into t values (2, 'old');
)");
  for (const auto& [level, expected] : {std::pair{dbx::IsolationLevel::RepeatableRead, "old"},
                                        std::pair{dbx::IsolationLevel::ReadCommitted, "new"}}) {
    ASSERT_EQ(
        Connect(path, {{dbx::ConnectionOption::TransIsolation, static_cast<std::int64_t>(level)}}),
        dbx::kSuccess)
        << ErrorText(*connection_);
    // In the order stored: a sort would read every row at once.
    auto cursor = Query("select v from t");
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
    {
      Writer writer(path);
      writer.Run("update t set v = 'new' where id = 2");
    }
    ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
    EXPECT_EQ(KindedValue(*cursor, 1), std::string("X:") + expected);
    cursor.reset();
    Writer(path).Run("update t set v = 'old'");
  }
}

// Rows without end in practice: the system table of fields joined to itself
// four times (some 10^10 rows).
constexpr const char* kEndlessRows =
    "select 1 as i from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d";

// Rows without end: the first comes at once, and a cursor given up leaves
// no statement running on the engine.
TEST_F(FbDriverTest, AResultGivenUpEarlyEndsItsStatement) {
  ASSERT_EQ(Connect(KindsDatabase()), dbx::kSuccess) << ErrorText(*connection_);
  auto cursor = Query(kEndlessRows);
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  EXPECT_EQ(KindedValue(*cursor, 1), "L:1");
  cursor.reset();
  // The statement asking is the only one of the attachment open.
  EXPECT_EQ(FirstText("select count(*) from mon$statements "
                      "where mon$attachment_id = current_connection and mon$state <> 0"),
            "1");
  EXPECT_EQ(FirstText("select count(*) from mon$transactions "
                      "where mon$attachment_id = current_connection"),
            "1");
}

TEST_F(FbDriverTest, ACursorIsStaleOnceTheConnectionRunsAnotherStatement) {
  ASSERT_EQ(Connect(KindsDatabase()), dbx::kSuccess) << ErrorText(*connection_);
  auto first = Query("select id from kinds order by id");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->next(), dbx::kSuccess);
  dbx::ISQLCommand* other = nullptr;
  ASSERT_EQ(connection_->getSQLCommand(&other), dbx::kSuccess);
  dbx::Owned<dbx::ISQLCommand> second(other);
  dbx::ISQLCursor* raw = nullptr;
  ASSERT_EQ(second->executeImmediate("select 7 from rdb$database", &raw), dbx::kSuccess);
  dbx::Owned<dbx::ISQLCursor> cursor(raw);
  EXPECT_EQ(first->next(), dbx::kInvalidHandle);
  EXPECT_EQ(ErrorText(*first),
            "The result set is no longer valid: its connection has run another statement");
  // Releasing the stale cursor leaves the newer statement open.
  first.reset();
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  EXPECT_EQ(KindedValue(*cursor, 1), "L:7");
}

TEST_F(FbDriverTest, EscapeCancelsAStatementThroughTheEngine) {
  ASSERT_EQ(Connect(KindsDatabase()), dbx::kSuccess) << ErrorText(*connection_);
  // The count is made by the execute, which fetches the first row.
  dbx::ISQLCommand& command = Command();
  ASSERT_EQ(command.prepare((std::string("select count(*) from (") + kEndlessRows + ")").c_str()),
            dbx::kSuccess);
  dbx::ISQLCursor* cursor = nullptr;
  const dbx::Status status = iv::drivertest::CancelledFromAnotherThread(
      *connection_, [&] { return command.execute(&cursor); });
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(status, dbx::kDriverError);
  EXPECT_NE(ErrorText(command).find("cancelled"), std::string::npos) << ErrorText(command);
  // The attachment goes on.
  EXPECT_EQ(FirstText("select 5 from rdb$database"), "5");
}

TEST_F(FbDriverTest, FailuresAreTheEngineWordsWithoutThePassword) {
  const std::string secret = "Secret-Pass-123";
  ASSERT_EQ(Connect(KindsDatabase(), {}, "SYSDBA", secret), dbx::kSuccess)
      << ErrorText(*connection_);
  struct Case {
    const char* sql;
    const char* words;
  };
  const Case cases[] = {{"select * from zorud21", "Table unknown"},
                        {"select no_such_column from kinds", "Column unknown"},
                        {"selec 1", "Token unknown"}};
  for (const Case& c : cases) {
    const std::string text = FailureOf(c.sql);
    EXPECT_NE(text.find(c.words), std::string::npos) << text;
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
  }
  // A missing file, and a server that is not there.
  for (const auto& [database, words] :
       {std::pair{(TestFolder() / "missing.fdb").string(), std::string("missing.fdb")},
        std::pair{"127.0.0.1/" + std::to_string(iv::odbctest::ClosedPort()) + ":/no.fdb",
                  std::string("Unable to complete network request")}}) {
    EXPECT_NE(Connect(database, {}, "SYSDBA", secret), dbx::kSuccess);
    const std::string text = ErrorText(*connection_);
    EXPECT_NE(text.find(words), std::string::npos) << text;
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
  }
}

TEST_F(FbDriverTest, AMissingClientLibraryFailsTheDriver) {
  dbx::ISQLDriver* driver = nullptr;
  EXPECT_NE(entry_("libfbclient-missing.so.2", "", &driver), dbx::kSuccess);
  EXPECT_EQ(driver, nullptr);
}

}  // namespace
}  // namespace fbtest
