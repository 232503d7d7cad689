// The MariaDB/MySQL driver against the throwaway server: the kind and value
// of every column type, the forms of HostName, the session's isolation,
// read-only state and lock waits, a result given up early stopping the
// server's work, and each failure in the server's or client library's own
// words. The cancel, the frozen, silent and lost servers and the refused
// logins are the common server tests' (drivers/server).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "MysqlFixture.h"
#include "drivers/odbc/OdbcFixture.h"
#include "support/WaitUntil.h"

namespace mysqltest {
namespace {

using dbx::ColumnKind;
using iv::odbctest::ClosedPort;
using iv::odbctest::ColumnCase;
using iv::odbctest::ExpectDescribed;
using iv::odbctest::KindedValue;

class MysqlDriverTest : public MysqlFixture {};

class MysqlKindTest : public MysqlFixture, public ::testing::WithParamInterface<ColumnCase> {};

// The first row holds a value of the column's type, the second NULL.
TEST_P(MysqlKindTest, KindAndValueOfEachColumnType) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  const ColumnCase& expected = GetParam();
  auto cursor = Query(std::string("select ") + expected.column + " from kinds order by id");
  ASSERT_NE(cursor, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectDescribed(*cursor, expected, expected.column));
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  EXPECT_EQ(KindedValue(*cursor, 1), expected.value);
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  EXPECT_EQ(KindedValue(*cursor, 1), "<NULL>");
  EXPECT_EQ(cursor->next(), dbx::kEof);
}

std::string Refusal(const char* column, const char* shown, const char* what) {
  return std::string("<error: Column '") + column + "': the value " + shown + " is not " + what +
         ">";
}

INSTANTIATE_TEST_SUITE_P(
    Types, MysqlKindTest,
    ::testing::Values(
        ColumnCase{"k_tinyint", ColumnKind::Int16, 0, 0, "L:-128"},
        ColumnCase{"k_utinyint", ColumnKind::UInt16, 0, 0, "L:255"},
        ColumnCase{"k_smallint", ColumnKind::Int16, 0, 0, "L:-32768"},
        ColumnCase{"k_usmallint", ColumnKind::UInt16, 0, 0, "L:65535"},
        ColumnCase{"k_mediumint", ColumnKind::Int32, 0, 0, "L:-8388608"},
        ColumnCase{"k_umediumint", ColumnKind::UInt32, 0, 0, "L:16777215"},
        ColumnCase{"k_int", ColumnKind::Int32, 0, 0, "L:-2147483648"},
        ColumnCase{"k_uint", ColumnKind::UInt32, 0, 0, "L:4294967295"},
        ColumnCase{"k_bigint", ColumnKind::Int64, 0, 0, "L:-9223372036854775808"},
        // Past the signed range: an exact number, never wrapped.
        ColumnCase{"k_ubigint", ColumnKind::FmtBcd, 20, 0, "N:18446744073709551615"},
        ColumnCase{"k_decimal", ColumnKind::Bcd, 10, 2, "N:-12345678.90"},
        ColumnCase{"k_decimal0", ColumnKind::Bcd, 5, 0, "N:99999"},
        ColumnCase{"k_wide", ColumnKind::FmtBcd, 30, 8, "N:1234567890123456789012.12345678"},
        ColumnCase{"k_widest", ColumnKind::FmtBcd, 65, 30,
                   "N:12345678901234567890123456789012345.123456789012345678901234567890"},
        // A FLOAT is the double nearest its shortest text.
        ColumnCase{"k_float", ColumnKind::Float, 0, 0, "F:0.10000000000000001"},
        ColumnCase{"k_double", ColumnKind::Float, 0, 0, "F:0.10000000000000001"},
        ColumnCase{"k_bit1", ColumnKind::Boolean, 0, 0, "B:true"},
        ColumnCase{"k_bit", ColumnKind::Int64, 0, 0, "L:2563"},
        ColumnCase{"k_bool", ColumnKind::Boolean, 0, 0, "B:true"},
        ColumnCase{"k_date", ColumnKind::Date, 0, 0, "D:2024-02-29"},
        ColumnCase{"k_zero_date", ColumnKind::Date, 0, 0,
                   Refusal("k_zero_date", "'0000-00-00'", "a date of the years 1 to 9999")},
        ColumnCase{"k_time", ColumnKind::Time, 0, 0, "T:23:59:58"},
        ColumnCase{"k_time_frac", ColumnKind::Time, 0, 0, "T:23:59:58"},
        ColumnCase{
            "k_time_negative", ColumnKind::Time, 0, 0,
            Refusal("k_time_negative", "'-01:02:03'", "a time of day from 00:00:00 to 23:59:59")},
        ColumnCase{
            "k_time_long", ColumnKind::Time, 0, 0,
            Refusal("k_time_long", "'838:59:59'", "a time of day from 00:00:00 to 23:59:59")},
        ColumnCase{"k_datetime", ColumnKind::TimeStamp, 0, 0, "S:1999-12-31 23:59:59.999999000"},
        ColumnCase{"k_zero_datetime", ColumnKind::TimeStamp, 0, 0,
                   Refusal("k_zero_datetime", "'0000-00-00 00:00:00'",
                           "a time stamp of the years 1 to 9999")},
        ColumnCase{"k_timestamp", ColumnKind::TimeStamp, 0, 0, "S:2000-01-01 00:00:00.000000000"},
        ColumnCase{"k_year", ColumnKind::UInt16, 0, 0, "L:2024"},
        ColumnCase{"k_char", ColumnKind::FixedString, 5, 0, "X:ab"},
        ColumnCase{"k_varchar", ColumnKind::String, 10, 0, "X:vär"},
        ColumnCase{"k_tinytext", ColumnKind::Memo, 0, 0, "X:tiny"},
        ColumnCase{"k_text", ColumnKind::Memo, 0, 0, "X:line\nbreak"},
        ColumnCase{"k_mediumtext", ColumnKind::Memo, 0, 0, "X:medium"},
        ColumnCase{"k_longtext", ColumnKind::Memo, 0, 0, "X:long"},
        ColumnCase{"k_tinyblob", ColumnKind::Blob, 0, 0, std::string("X:\0\xff", 4)},
        ColumnCase{"k_blob", ColumnKind::Blob, 0, 0, std::string("X:\0\xff\r\n", 6)},
        ColumnCase{"k_mediumblob", ColumnKind::Blob, 0, 0, "X:medium"},
        ColumnCase{"k_longblob", ColumnKind::Blob, 0, 0, "X:long"},
        ColumnCase{"k_binary", ColumnKind::Bytes, 4, 0, std::string("X:\0\xff\0\0", 6)},
        ColumnCase{"k_varbinary", ColumnKind::VarBytes, 10, 0, "X:\x01\x02"},
        ColumnCase{"k_enum", ColumnKind::String, 6, 0, "X:medium"},
        ColumnCase{"k_set", ColumnKind::String, 5, 0, "X:a,c"},
        ColumnCase{"k_json", ColumnKind::Memo, 0, 0, "X:{\"a\": 1}"}));

TEST_F(MysqlDriverTest, ReadsEveryRowInOrder) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  auto cursor = Query("select n from series order by n", 7);
  ASSERT_NE(cursor, nullptr);
  std::int64_t expected = 1;
  for (; cursor->next() == dbx::kSuccess; ++expected) {
    std::int64_t value = 0;
    bool isNull = true;
    ASSERT_EQ(cursor->getLong(1, &value, &isNull), dbx::kSuccess) << ErrorText(*cursor);
    ASSERT_EQ(value, expected);
  }
  EXPECT_EQ(expected, 1001);
  EXPECT_EQ(cursor->next(), dbx::kEof);
}

// Every form of HostName reaches the server; in a list the first host that
// takes the login serves.
TEST_F(MysqlDriverTest, HostNameIsAHostAPortASocketOrAListTriedInOrder) {
  const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
  for (const std::string& hostName :
       {HostAndPort(), env_["MARIADB_SOCKET"], closed + "," + HostAndPort(),
        closed + ", " + env_["MARIADB_SOCKET"] + "," + closed}) {
    SCOPED_TRACE(hostName);
    ASSERT_EQ(Connect(hostName), dbx::kSuccess) << ErrorText(*connection_);
    EXPECT_EQ(FirstText("select ISSUE_DATA from zorud21 order by id"), "first row from MariaDB");
  }
}

TEST_F(MysqlDriverTest, TheSessionIsUtf8mb4ReadOnlyAtTheChosenIsolation) {
  for (const auto& [level, server] :
       {std::pair{dbx::IsolationLevel::RepeatableRead, "REPEATABLE-READ"},
        std::pair{dbx::IsolationLevel::ReadCommitted, "READ-COMMITTED"},
        std::pair{dbx::IsolationLevel::DirtyRead, "READ-UNCOMMITTED"}}) {
    SCOPED_TRACE(server);
    ASSERT_EQ(Connect("", "",
                      {{dbx::ConnectionOption::TransIsolation, static_cast<std::int64_t>(level)}}),
              dbx::kSuccess)
        << ErrorText(*connection_);
    // The test role may write; the session may not, from its first
    // statement on (the settings come in the same packet) to its last.
    const auto expectWriteRefused = [this] {
      dbx::ISQLCommand& insert = Command();
      ASSERT_EQ(insert.prepare("insert into zorud21 values (99, 'written')"), dbx::kSuccess);
      dbx::ISQLCursor* cursor = nullptr;
      EXPECT_GE(insert.execute(&cursor), dbx::kDriverError);
      EXPECT_EQ(cursor, nullptr);
      EXPECT_NE(ErrorText(insert).find("Cannot execute statement in a READ ONLY transaction"),
                std::string::npos)
          << ErrorText(insert);
    };
    expectWriteRefused();
    EXPECT_EQ(FirstText("select @@tx_isolation"), server);
    EXPECT_EQ(FirstText("select concat(@@character_set_client, ' ', @@character_set_results, ' ', "
                        "@@character_set_connection, ' ', @@tx_read_only)"),
              "utf8mb4 utf8mb4 utf8mb4 ON");
    EXPECT_EQ(FirstText("select ISSUE_DATA from zorud21 order by id"), "first row from MariaDB");
    expectWriteRefused();
  }
}

TEST_F(MysqlDriverTest, WaitOnLocksIsTheServersLockWaitTimeout) {
  for (const auto& [wait, seconds] : {std::pair{0, "0 0"}, std::pair{1, "100000000 31536000"}}) {
    ASSERT_EQ(Connect("", "", {{dbx::ConnectionOption::WaitOnLocks, wait}}), dbx::kSuccess)
        << ErrorText(*connection_);
    EXPECT_EQ(FirstText("select concat(@@innodb_lock_wait_timeout, ' ', @@lock_wait_timeout)"),
              seconds);
  }
}

// A table's metadata lock held by another session: without waiting on locks
// the query fails at once, in the server's words.
TEST_F(MysqlDriverTest, WithoutWaitingOnLocksALockedTableFailsAtOnce) {
  ASSERT_EQ(Connect("", "", {{dbx::ConnectionOption::WaitOnLocks, 0}}), dbx::kSuccess)
      << ErrorText(*connection_);
  const std::string table = "locked_" + std::to_string(getpid());
  AdminSql(IV_MARIADB_DIR, "CREATE OR REPLACE TABLE " + table + " (n INT PRIMARY KEY)",
           "issueview_test");
  // The administrator holds a write lock on the table, in the background,
  // until its session is killed.
  const std::string sleep = "SELECT SLEEP(600) AS " + table;
  const std::string command = std::string("'") + IV_MARIADB_SERVER + "' sql '" + IV_MARIADB_DIR +
                              "' issueview_test >/dev/null 2>&1 <<'IV_SQL' &\nLOCK TABLES " +
                              table + " WRITE;\n" + sleep + ";\nIV_SQL\n";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string holder = "FROM information_schema.processlist WHERE info = '" + sleep + "'";
  ASSERT_TRUE(iv::testsupport::WaitUntil(
      [&] { return AdminSql(IV_MARIADB_DIR, "SELECT COUNT(*) " + holder) == "1\n"; }));
  dbx::ISQLCommand& command1 = Command();
  ASSERT_EQ(command1.prepare(("select n from " + table).c_str()), dbx::kSuccess);
  dbx::ISQLCursor* cursor = nullptr;
  EXPECT_GE(command1.execute(&cursor), dbx::kDriverError);
  EXPECT_NE(ErrorText(command1).find("Lock wait timeout exceeded"), std::string::npos)
      << ErrorText(command1);
  AdminSql(IV_MARIADB_DIR, "SELECT CONCAT('KILL ', id) " + holder +
                               " INTO @kill; EXECUTE IMMEDIATE @kill; DROP TABLE issueview_test." +
                               table);
}

// Whether this process has a TCP socket (over IPv4) from local port `local`
// to port `remote`, in any state: a connection ended in order stays in
// TIME-WAIT for a minute, one reset is gone at once.
bool HasTcpSocket(unsigned local, unsigned remote) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    unsigned localPort = 0;
    unsigned remotePort = 0;
    if (std::sscanf(line.c_str(), " %*d: %*8x:%x %*8x:%x", &localPort, &remotePort) == 2 &&
        localPort == local && remotePort == remote)
      return true;
  }
  return false;
}

// A query of a billion rows given up after one row: the server stops making
// rows at once (its connection is reset, so its next write fails rather than
// waiting on a peer that reads no more), and the connection serves the next
// statement.
TEST_F(MysqlDriverTest, AResultGivenUpEarlyStopsTheServersWork) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  const std::string marker = "issueview_given_up_" + std::to_string(getpid());
  const auto serverPort = static_cast<unsigned>(std::stoul(env_["MARIADB_PORT"]));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The session's own end of its connection, as the server names it.
    const std::string client = FirstText(
        "select substring_index(host, ':', -1) from information_schema.processlist "
        "where id = connection_id()");
    const auto clientPort = static_cast<unsigned>(std::stoul(client));
    ASSERT_TRUE(HasTcpSocket(clientPort, serverPort)) << client;
    auto cursor = Query("select seq as " + marker + " from seq_1_to_1000000000");
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
    std::int64_t value = 0;
    bool isNull = true;
    ASSERT_EQ(cursor->getLong(1, &value, &isNull), dbx::kSuccess);
    EXPECT_EQ(value, 1);
    cursor.reset();
    EXPECT_FALSE(HasTcpSocket(clientPort, serverPort)) << "the connection was not reset";
    EXPECT_TRUE(iv::testsupport::WaitUntil([&] {
      return AdminSql(IV_MARIADB_DIR,
                      "SELECT COUNT(*) FROM information_schema.processlist "
                      "WHERE id <> CONNECTION_ID() AND info LIKE '%" +
                          marker + " from%'") == "0\n";
    })) << "the server still makes the rows";
    EXPECT_EQ(FirstText("select ISSUE_DATA from zorud21 order by id"), "first row from MariaDB");
  }
}

// A result read to its end goes back as it ends, and so does one given up
// early whose rows have all come: the session goes on. One given up while
// the server still makes rows aborts the session, and the next statement
// logs in anew.
TEST_F(MysqlDriverTest, OnlyAResultGivenUpBeforeItCameCostsTheSession) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  const std::string first = FirstText("select connection_id()");
  {
    auto cursor = Query("select n from series where n <= 3");
    ASSERT_NE(cursor, nullptr);
    int rows = 0;
    while (cursor->next() == dbx::kSuccess) ++rows;
    EXPECT_EQ(rows, 3);
    // Still held by the program, its result already gone back.
    EXPECT_EQ(FirstText("select connection_id()"), first);
  }
  EXPECT_EQ(FirstText("select connection_id()"), first);
  for (const bool readOne : {false, true}) {
    SCOPED_TRACE(readOne ? "one row read" : "released unread");
    {
      auto cursor = Query("select n from series order by n");
      ASSERT_NE(cursor, nullptr);
      // The server sends the 1000 short rows in one write, with the
      // result's header.
      if (readOne) {
        ASSERT_EQ(cursor->next(), dbx::kSuccess);
      }
    }
    EXPECT_EQ(FirstText("select connection_id()"), first);
  }
  {
    auto cursor = Query("select seq from seq_1_to_1000000000");
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->next(), dbx::kSuccess);
  }
  const std::string second = FirstText("select connection_id()");
  EXPECT_NE(second, first);
  EXPECT_FALSE(second.empty() || second.starts_with("<")) << second;
}

// A second statement on the connection ends the first's result: its cursor
// is stale, the new one reads.
TEST_F(MysqlDriverTest, AnotherStatementLeavesAnOpenCursorStale) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  auto first = Query("select n from series order by n");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->next(), dbx::kSuccess);
  dbx::ISQLCommand* other = nullptr;
  ASSERT_EQ(connection_->getSQLCommand(&other), dbx::kSuccess);
  dbx::Owned<dbx::ISQLCommand> second(other);
  ASSERT_EQ(second->prepare("select n from series where n = 5"), dbx::kSuccess);
  dbx::ISQLCursor* cursor = nullptr;
  ASSERT_EQ(second->execute(&cursor), dbx::kSuccess) << ErrorText(*second);
  dbx::Owned<dbx::ISQLCursor> secondCursor(cursor);
  EXPECT_EQ(first->next(), dbx::kInvalidHandle);
  ASSERT_EQ(secondCursor->next(), dbx::kSuccess) << ErrorText(*secondCursor);
  EXPECT_EQ(KindedValue(*secondCursor, 1), "L:5");
  EXPECT_EQ(secondCursor->next(), dbx::kEof);
}

TEST_F(MysqlDriverTest, MissingTablesAndColumnsGiveTheServersText) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  for (const auto& [sql, text] :
       {std::pair{"select * from no_such_table",
                  "Table 'issueview_test.no_such_table' doesn't exist"},
        std::pair{"select no_such_column from zorud21", "Unknown column 'no_such_column'"},
        std::pair{"selec 1", "You have an error in your SQL syntax"}}) {
    SCOPED_TRACE(sql);
    dbx::ISQLCommand& command = Command();
    ASSERT_EQ(command.prepare(sql), dbx::kSuccess);
    dbx::ISQLCursor* cursor = nullptr;
    EXPECT_GE(command.execute(&cursor), dbx::kDriverError);
    EXPECT_EQ(cursor, nullptr);
    EXPECT_NE(ErrorText(command).find(text), std::string::npos) << ErrorText(command);
  }
  // The connection goes on.
  EXPECT_EQ(FirstText("select ISSUE_DATA from zorud21 order by id"), "first row from MariaDB");
}

TEST_F(MysqlDriverTest, AClientLibraryThatCannotBeLoadedFailsTheEntryPoint) {
  for (const char* vendorLib : {"libno-such-client.so.3", "", "libc.so.6"}) {
    SCOPED_TRACE(vendorLib);
    dbx::ISQLDriver* driver = reinterpret_cast<dbx::ISQLDriver*>(&driver);
    EXPECT_EQ(entry_(vendorLib, "", &driver), dbx::kDriverError);
    EXPECT_EQ(driver, nullptr);
  }
}

}  // namespace
}  // namespace mysqltest
