// The SQLite driver's connection and statements against real database files:
// opening read-only, errors with SQLite's texts, the vendor library, cursors.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SqliteFixture.h"

namespace iv {

namespace sqlitetest {
namespace {

using SqliteDriverTest = SqliteFixture;

std::string ProgramFolder() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  const std::string path(buffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
  return path.substr(0, path.rfind('/'));
}

TEST_F(SqliteDriverTest, OpensAFileReadsAValueAndCloses) {
  const std::string path = MakeDatabase(
      "create table zorud21(ISSUE_DATA varchar(20)); insert into zorud21 values('hello');");
  ASSERT_EQ(Connect(path), dbx::kSuccess) << ErrorText(*connection_);
  dbx::ISQLMetaData* metaData = nullptr;
  ASSERT_EQ(connection_->getSQLMetaData(&metaData), dbx::kSuccess);
  EXPECT_EQ(metaData->setOption(dbx::MetaDataOption::SchemaName, "scott"), dbx::kSuccess);
  metaData->release();
  EXPECT_EQ(connection_->setOption(dbx::ConnectionOption::BlobSize, -1), dbx::kSuccess);

  auto cursor = Query("select * from zorud21");
  ASSERT_NE(cursor, nullptr);
  const char* name = nullptr;
  ASSERT_EQ(cursor->getColumnName(1, &name), dbx::kSuccess);
  EXPECT_STREQ(name, "ISSUE_DATA");
  ASSERT_EQ(cursor->next(), dbx::kSuccess);
  std::int64_t size = 0;
  bool isNull = true;
  ASSERT_EQ(cursor->getValueSize(1, &size, &isNull), dbx::kSuccess);
  EXPECT_FALSE(isNull);
  std::string value(static_cast<std::size_t>(size), '\0');
  ASSERT_EQ(cursor->getBytes(1, value.data(), size), dbx::kSuccess);
  EXPECT_EQ(value, "hello");
  EXPECT_EQ(cursor->next(), dbx::kEof);
  EXPECT_EQ(cursor->next(), dbx::kEof);
  cursor.reset();
  command_.reset();
  EXPECT_EQ(connection_->disconnect(), dbx::kSuccess);
}

TEST_F(SqliteDriverTest, ConnectionOptionsOfServerEnginesAreAccepted) {
  ASSERT_EQ(Connect(MakeDatabase("create table t(a int);")), dbx::kSuccess);
  EXPECT_EQ(connection_->setStringOption(dbx::ConnectionOption::HostName, "db1"), dbx::kSuccess);
  EXPECT_EQ(connection_->setOption(dbx::ConnectionOption::WaitOnLocks, 1), dbx::kSuccess);
  EXPECT_EQ(connection_->setOption(dbx::ConnectionOption::TransIsolation,
                                   static_cast<std::int64_t>(dbx::IsolationLevel::ReadCommitted)),
            dbx::kSuccess);
}

TEST_F(SqliteDriverTest, MissingFileIsAnErrorAndCreatesNothing) {
  const std::string path = PathOf("missing.db");
  const dbx::Status status = Connect(path);
  EXPECT_GE(status, dbx::kDriverError);
  EXPECT_EQ(ErrorText(*connection_),
            "unable to open database \"" + path + "\": unable to open database file");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_empty(folder_)) << "no journal or other file either";
  dbx::ISQLCommand* command = reinterpret_cast<dbx::ISQLCommand*>(&command);
  EXPECT_GE(connection_->getSQLCommand(&command), dbx::kDriverError);
  EXPECT_EQ(command, nullptr);
}

TEST_F(SqliteDriverTest, RelativeNameIsTakenFromTheProgramFolderNotTheCurrentOne) {
  // A file of that name in the current folder must not be opened.
  MakeDatabase("create table t(a int);", "relative.db");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  const std::string name = "dbxsqlite-relative-" + std::to_string(getpid()) + ".db";
  std::filesystem::rename(PathOf("relative.db"), PathOf(name));
  EXPECT_GE(Connect(name), dbx::kDriverError);
  // The text names the path that was tried.
  EXPECT_EQ(ErrorText(*connection_), "unable to open database \"" + ProgramFolder() + "/" + name +
                                         "\": unable to open database file");
  connection_.reset();

  // The same name beside the program is the one that is opened.
  const std::string besideProgram = ProgramFolder() + "/" + name;
  std::filesystem::copy_file(PathOf(name), besideProgram);
  const dbx::Status status = Connect(name);
  std::filesystem::remove(besideProgram);
  std::filesystem::current_path(before);
  EXPECT_EQ(status, dbx::kSuccess) << ErrorText(*connection_);
}

TEST_F(SqliteDriverTest, DatabaseIsReadOnly) {
  const std::string path = MakeDatabase("create table t(a int); insert into t values(1);");
  const auto sizeBefore = std::filesystem::file_size(path);
  ASSERT_EQ(Connect(path), dbx::kSuccess);
  for (const char* sql : {"insert into t values(2)", "delete from t", "create table u(b int)"}) {
    dbx::ISQLCommand& command = Command();
    dbx::ISQLCursor* cursor = nullptr;
    EXPECT_GE(command.executeImmediate(sql, &cursor), dbx::kDriverError) << sql;
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(ErrorText(command), "attempt to write a readonly database") << sql;
  }
  auto cursor = Query("select count(*) from t");
  ASSERT_EQ(cursor->next(), dbx::kSuccess);
  std::int64_t count = 0;
  bool isNull = true;
  ASSERT_EQ(cursor->getLong(1, &count, &isNull), dbx::kSuccess);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
}

// Reading leaves beside the database only the files that were there, and
// the two side files that SQLite itself makes for a reader of a WAL database
// that has none: -wal and -shm, which a read-only reader cannot remove. One
// that a writer holds open is read through its log, newest row included.
struct LeftBehindCase {
  const char* name;
  const char* file;    // the database's file name (never taken for a URI)
  bool wal;            // journal_mode=WAL
  bool writerOpen;     // a writer keeps the database open, its last row in the log
  const char* newest;  // the last row's value as read
  bool sideFilesMade;  // the read leaves -wal and -shm that were not there
};

void PrintTo(const LeftBehindCase& c, std::ostream* out) { *out << c.name; }

class SqliteFilesLeftTest : public SqliteFixture,
                            public ::testing::WithParamInterface<LeftBehindCase> {};

TEST_P(SqliteFilesLeftTest, ReadingLeavesOnlyTheFilesThatWereThere) {
  const LeftBehindCase& c = GetParam();
  const std::string path =
      MakeDatabase(std::string(c.wal ? "pragma journal_mode=wal;" : "") +
                       "create table t(v text); insert into t values('first');",
                   c.file);
  sqlite3* writer = nullptr;
  if (c.writerOpen) {
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(writer, "pragma wal_autocheckpoint=0; insert into t values('in the log');",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
  }
  std::vector<std::string> before;
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    before.push_back(entry.path().filename().string());

  ASSERT_EQ(Connect(path), dbx::kSuccess) << ErrorText(*connection_);
  auto cursor = Query("select v from t order by rowid desc");
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  const char* data = nullptr;
  std::int64_t size = 0;
  bool isNull = true;
  ASSERT_EQ(cursor->getBytesView(1, &data, &size, &isNull), dbx::kSuccess);
  EXPECT_EQ(std::string(data, static_cast<std::size_t>(size)), c.newest);
  cursor.reset();
  command_.reset();
  connection_->disconnect();
  connection_.reset();
  driver_.reset();

  std::vector<std::string> after;
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    after.push_back(entry.path().filename().string());
  if (c.sideFilesMade) {
    before.push_back(std::string(c.file) + "-shm");
    before.push_back(std::string(c.file) + "-wal");
  }
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  if (writer != nullptr) sqlite3_close(writer);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, SqliteFilesLeftTest,
    ::testing::Values(LeftBehindCase{"Rollback", "r.db", false, false, "first", false},
                      LeftBehindCase{"WalWithoutLog", "w.db", true, false, "first", true},
                      LeftBehindCase{"WalNameWithUriCharacters", "w a?b#c%d&e.db", true, false,
                                     "first", true},
                      LeftBehindCase{"WalHeldByAWriter", "h.db", true, true, "in the log", false}),
    [](const ::testing::TestParamInfo<LeftBehindCase>& info) { return info.param.name; });

TEST_F(SqliteDriverTest, StatementWithoutResultGivesNoCursor) {
  ASSERT_EQ(Connect(MakeDatabase("create table t(a int);")), dbx::kSuccess);
  dbx::ISQLCommand& command = Command();
  dbx::ISQLCursor* cursor = reinterpret_cast<dbx::ISQLCursor*>(&cursor);
  // Statements that write nothing run on a read-only file.
  for (const char* sql : {"begin", "rollback"}) {
    ASSERT_EQ(command.executeImmediate(sql, &cursor), dbx::kSuccess) << ErrorText(command);
    EXPECT_EQ(cursor, nullptr) << sql;
    std::int64_t rows = -1;
    ASSERT_EQ(command.getRowsAffected(&rows), dbx::kSuccess);
    EXPECT_EQ(rows, 0);
  }
}

TEST_F(SqliteDriverTest, EmptyResultGivesACursorAtItsEnd) {
  ASSERT_EQ(Connect(MakeDatabase("create table zorud21(ISSUE_DATA text);")), dbx::kSuccess);
  auto cursor = Query("select * from zorud21");
  ASSERT_NE(cursor, nullptr);
  std::int32_t count = 0;
  ASSERT_EQ(cursor->getColumnCount(&count), dbx::kSuccess);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(cursor->next(), dbx::kEof);
}

TEST_F(SqliteDriverTest, VendorLibraryThatCannotBeLoadedFailsTheEntryPoint) {
  for (const char* vendorLib : {"libno-such-sqlite.so.0", "libm.so.6", ""}) {
    dbx::ISQLDriver* driver = reinterpret_cast<dbx::ISQLDriver*>(&driver);
    EXPECT_NE(entry_(vendorLib, "", &driver), dbx::kSuccess) << vendorLib;
    EXPECT_EQ(driver, nullptr) << vendorLib;
  }
}

TEST_F(SqliteDriverTest, SqliteErrorTextsBelongToTheObjectThatFailed) {
  ASSERT_EQ(Connect(MakeDatabase("create table t(a int);")), dbx::kSuccess);
  dbx::ISQLCommand& command = Command();
  EXPECT_GE(command.prepare("select * from zorud21"), dbx::kDriverError);
  EXPECT_EQ(ErrorText(command), "no such table: zorud21");
  dbx::ISQLCursor* cursor = reinterpret_cast<dbx::ISQLCursor*>(&cursor);
  EXPECT_GE(command.executeImmediate("selec 1", &cursor), dbx::kDriverError);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(ErrorText(command), "near \"selec\": syntax error");
  EXPECT_GE(command.executeImmediate("  ", &cursor), dbx::kDriverError);
  EXPECT_EQ(ErrorText(command), "The SQL text holds no statement");
  EXPECT_EQ(ErrorText(*connection_), "") << "the connection did not fail";
}

TEST_F(SqliteDriverTest, CancelInterruptsTheStatementUnderWayAndTheConnectionGoesOn) {
  ASSERT_EQ(Connect(MakeDatabase("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('kept');")),
            dbx::kSuccess)
      << ErrorText(*connection_);
  EXPECT_EQ(connection_->cancel(), dbx::kSuccess) << "with no call under way";
  dbx::ISQLCommand& command = Command();
  // Counts for good: only the cancel ends it.
  ASSERT_EQ(command.prepare("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                            "SELECT count(*) FROM c"),
            dbx::kSuccess);
  dbx::ISQLCursor* raw = nullptr;
  // The first step, which the execute takes, already counts.
  const dbx::Status status =
      drivertest::CancelledFromAnotherThread(*connection_, [&] { return command.execute(&raw); });
  EXPECT_GE(status, dbx::kDriverError);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(ErrorText(command), "interrupted");

  dbx::ISQLCommand& next = Command();
  ASSERT_EQ(next.prepare("SELECT v FROM t"), dbx::kSuccess);
  ASSERT_EQ(next.execute(&raw), dbx::kSuccess) << ErrorText(next);
  Owned<dbx::ISQLCursor> rows(raw);
  EXPECT_EQ(rows->next(), dbx::kSuccess) << ErrorText(*rows);
}

TEST_F(SqliteDriverTest, RowsetSizeIsAccepted) {
  ASSERT_EQ(Connect(MakeDatabase("create table t(a int); insert into t values(1),(2),(3);")),
            dbx::kSuccess);
  dbx::ISQLCommand& command = Command();
  ASSERT_EQ(command.setOption(dbx::CommandOption::RowsetSize, 2), dbx::kSuccess);
  ASSERT_EQ(command.prepare("select a from t order by a"), dbx::kSuccess);
  dbx::ISQLCursor* raw = nullptr;
  ASSERT_EQ(command.execute(&raw), dbx::kSuccess);
  Owned<dbx::ISQLCursor> cursor(raw);
  std::vector<std::int64_t> values;
  while (cursor->next() == dbx::kSuccess) {
    std::int64_t value = 0;
    bool isNull = true;
    ASSERT_EQ(cursor->getLong(1, &value, &isNull), dbx::kSuccess);
    values.push_back(value);
  }
  EXPECT_EQ(values, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(SqliteDriverTest, RunningTheStatementAgainMakesTheOldCursorStale) {
  ASSERT_EQ(Connect(MakeDatabase("create table t(a int); insert into t values(1),(2);")),
            dbx::kSuccess);
  dbx::ISQLCommand& command = Command();
  ASSERT_EQ(command.prepare("select a from t"), dbx::kSuccess);
  dbx::ISQLCursor* first = nullptr;
  ASSERT_EQ(command.execute(&first), dbx::kSuccess);
  Owned<dbx::ISQLCursor> old(first);
  dbx::ISQLCursor* second = nullptr;
  ASSERT_EQ(command.execute(&second), dbx::kSuccess);
  Owned<dbx::ISQLCursor> fresh(second);
  EXPECT_EQ(old->next(), dbx::kInvalidHandle);
  EXPECT_EQ(fresh->next(), dbx::kSuccess);
}

// SQLite's error log: a statement stepped into the failing row logs its error.
std::vector<std::string>& LoggedErrors() {
  static std::vector<std::string> errors;
  return errors;
}

void LogError(void*, int, const char* message) { LoggedErrors().emplace_back(message); }

class SqliteUnreadCursorTest : public SqliteFixture {
 protected:
  static void SetUpTestSuite() {
    // The log is configured before SQLite initialises (each test runs in a
    // process of its own, before any connection).
    sqlite3_shutdown();
    ASSERT_EQ(sqlite3_config(SQLITE_CONFIG_LOG, &LogError, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
  }

  void SetUp() override {
    SqliteFixture::SetUp();
    // Row 1 reads fine; stepping onto row 2 fails with "integer overflow".
    ASSERT_EQ(Connect(MakeDatabase("create table t(a int); insert into t values(1),(2);")),
              dbx::kSuccess);
    LoggedErrors().clear();
  }

  static constexpr const char* kSql =
      "select case a when 1 then 'fine' else abs(-9223372036854775807 - 1) end from t";

  static bool SteppedOntoSecondRow() {
    for (const std::string& error : LoggedErrors()) {
      if (error.find("integer overflow") != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(SqliteUnreadCursorTest, SteppingOntoTheFailingRowIsSeen) {
  auto cursor = Query(kSql);
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->next(), dbx::kSuccess);
  EXPECT_GE(cursor->next(), dbx::kDriverError);
  EXPECT_EQ(ErrorText(*cursor), "integer overflow");
  EXPECT_EQ(ErrorText(*command_), "") << "the cursor keeps its own text";
  EXPECT_TRUE(SteppedOntoSecondRow());
}

TEST_F(SqliteUnreadCursorTest, ReleasingACursorReadsNoFurtherRow) {
  for (const int rowsRead : {0, 1}) {
    auto cursor = Query(kSql);
    ASSERT_NE(cursor, nullptr);
    for (int i = 0; i < rowsRead; ++i) ASSERT_EQ(cursor->next(), dbx::kSuccess);
    cursor.reset();
    command_.reset();
    EXPECT_FALSE(SteppedOntoSecondRow()) << "after reading " << rowsRead << " rows";
  }
}

}  // namespace
}  // namespace sqlitetest

}  // namespace iv
