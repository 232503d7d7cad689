// The driver contract run through every path: each row of the table read by
// the program's own field objects in each locale, then the contract's
// answers for a column out of range, no current row, an empty result, a
// stale cursor, a result released unread, and NULL for every getter.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/Fields.h"
#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"
#include "drivers/contract/DriverContract.h"
#include "drivers/odbc/OdbcFixture.h"
#include "platform/Locale.h"
#include "support/DriverLibrary.h"
#include "support/MariaDbAdmin.h"

namespace iv::contract {
namespace {

using drivertest::ErrorText;

// The SQLite database both SQLite paths read: the file of the ODBC data
// source "ivsqlite", a table t<N> with the column issue_data per row.
std::string SqliteFile() { return (odbctest::OdbcFolder() / "test.db").string(); }

std::string TableOf(std::size_t row) { return "t" + std::to_string(row); }

// The program's locale `name`, as it is set at start: the C library's for
// the drivers, the regional settings for the program's texts.
void UseLocale(const char* name) {
  setenv("LC_ALL", name, 1);
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << name << " is not installed";
  SetCurrentFormatSettings(ReadRegionalSettings());
}

// The cursor as the data set hands it to its fields; a failed call raises
// the driver's text as the program's status check does.
class RowOf final : public TFieldRowSource {
 public:
  explicit RowOf(dbx::ISQLCursor& cursor) : cursor_(cursor) {}
  dbx::ISQLCursor* CurrentRow() override { return &cursor_; }
  int MaxBlobSize() const override { return -1; }
  void CheckCursorStatus(dbx::Status status) override {
    if (status == dbx::kSuccess) return;
    throw std::runtime_error(status >= dbx::kDriverError ? ErrorText(cursor_)
                                                         : "status " + std::to_string(status));
  }
  void RunRead(const std::function<void()>& read) override { read(); }

 private:
  dbx::ISQLCursor& cursor_;
};

class DriverContractTest : public ::testing::TestWithParam<Path> {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(odbctest::OdbcFolder().empty());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(SqliteFile().c_str(), &db), SQLITE_OK);
    std::string sql;
    for (std::size_t i = 0; i < Table().size(); ++i) {
      const Stored& stored = Table()[i].sqlite;
      if (stored.type == nullptr) continue;
      sql += "DROP TABLE IF EXISTS " + TableOf(i) + "; CREATE TABLE " + TableOf(i) +
             "(issue_data " + stored.type + "); INSERT INTO " + TableOf(i) + " VALUES (" +
             stored.literal + ");";
    }
    sql +=
        "DROP TABLE IF EXISTS many; CREATE TABLE many(issue_data INTEGER);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
        "INSERT INTO many SELECT i FROM n;"
        "DROP TABLE IF EXISTS nulls; CREATE TABLE nulls(issue_data INTEGER);"
        "INSERT INTO nulls VALUES (NULL);";
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string text = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
    if (IV_CONTRACT_MARIADB_PATHS != 0) MakeMariaDbTables();
  }

  // The MariaDB rows' tables on the test server, made by its administrator;
  // the zero dates need a lenient sql_mode to be stored. Each test runs in a
  // process of its own, several at once: a table is made only when missing
  // and filled only when empty, never replaced under another's read, and
  // one process makes them at a time.
  static void MakeMariaDbTables() {
    // One process at a time: concurrent inserts may deadlock.
    std::string sql =
        "DO GET_LOCK('issueview_contract_tables', 300);\nSET SESSION sql_mode = '';\n";
    for (std::size_t i = 0; i < Table().size(); ++i) {
      const Stored& stored = Table()[i].On(Engine::MariaDb);
      if (stored.type == nullptr) continue;
      const std::string table = MariaDbTableOf(i);
      sql += "CREATE TABLE IF NOT EXISTS " + table + " (issue_data " + stored.type +
             ") CHARACTER SET utf8mb4;\nINSERT INTO " + table + " SELECT " + stored.literal +
             " FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM " + table + ");\n";
    }
    std::string error;
    ASSERT_TRUE(mariadbtest::AdminSql(IV_MARIADB_DIR, sql, "issueview_test", nullptr, &error))
        << error;
  }

  // The table of row `row`, named after its type and literal too, so that a
  // changed row never reads an older table of the same server.
  static std::string MariaDbTableOf(std::size_t row) {
    const Stored& stored = Table()[row].On(Engine::MariaDb);
    const std::size_t hash =
        std::hash<std::string>{}(std::string(stored.type) + "\n" + stored.literal);
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016zx", hash);
    return "contract_t" + std::to_string(row) + "_" + suffix;
  }

  static void TearDownTestSuite() { UseLocale("C"); }

  void SetUp() override {
    if (EngineOf(GetParam()) == Engine::PostgreSql && odbctest::PgServer().empty()) {
      GTEST_FAIL() << "no PostgreSQL test server (fixture pg_server)";
    }
    if (EngineOf(GetParam()) == Engine::MariaDb && odbctest::MariaDbServer().empty()) {
      GTEST_FAIL() << "no MariaDB test server (fixture mariadb_server)";
    }
    const bool odbc = GetParam() == Path::SqliteByOdbc || GetParam() == Path::PostgreSqlByOdbc ||
                      GetParam() == Path::MariaDbByOdbc;
    const Engine engine = EngineOf(GetParam());
    const char* library = odbc                        ? IV_ODBC_DRIVER_PATH
                          : engine == Engine::Sqlite  ? IV_SQLITE_DRIVER_PATH
                          : engine == Engine::MariaDb ? IV_MYSQL_DRIVER_PATH
                                                      : IV_PG_DRIVER_PATH;
    const char* entry = odbc                        ? "getSQLDriverODBC"
                        : engine == Engine::Sqlite  ? "getSQLDriverSQLITE"
                        : engine == Engine::MariaDb ? "getSQLDriverMYSQL"
                                                    : "getSQLDriverPOSTGRESQL";
    const char* vendorLib = odbc                        ? "libodbc.so.2"
                            : engine == Engine::Sqlite  ? "libsqlite3.so.0"
                            : engine == Engine::MariaDb ? "libmariadb.so.3"
                                                        : "libpq.so.5";
    const dbx::GetDriverFunc open = drivertest::DriverEntry(library, entry);
    ASSERT_NE(open, nullptr) << dlerror();
    dbx::ISQLDriver* driver = nullptr;
    ASSERT_EQ(open(vendorLib, "", &driver), dbx::kSuccess);
    driver_.reset(driver);
    dbx::ISQLConnection* connection = nullptr;
    ASSERT_EQ(driver->getSQLConnection(&connection), dbx::kSuccess);
    connection_.reset(connection);

    const auto pg = odbctest::PgServer();
    const auto maria = odbctest::MariaDbServer();
    switch (GetParam()) {
      case Path::Sqlite:
        database_ = SqliteFile();
        break;
      case Path::SqliteByOdbc:
        database_ = "ivsqlite";
        break;
      case Path::PostgreSql:
        database_ = "host=" + pg.at("PGHOST") + " port=" + pg.at("PGPORT") +
                    " dbname=" + pg.at("PGDATABASE");
        user_ = pg.at("PGUSER");
        password_ = pg.at("PGPASSWORD");
        break;
      case Path::PostgreSqlByOdbc:
        database_ = "ivpg";
        user_ = pg.at("PGUSER");
        password_ = pg.at("PGPASSWORD");
        break;
      case Path::MariaDb:
        connection->setStringOption(
            dbx::ConnectionOption::HostName,
            (maria.at("MARIADB_HOST") + ":" + maria.at("MARIADB_PORT")).c_str());
        database_ = maria.at("MARIADB_DATABASE");
        user_ = maria.at("MARIADB_USER");
        password_ = maria.at("MARIADB_PASSWORD");
        break;
      case Path::MariaDbByOdbc:
        database_ = "ivmaria";
        user_ = maria.at("MARIADB_USER");
        password_ = maria.at("MARIADB_PASSWORD");
        break;
    }
    ASSERT_EQ(connection->connect(database_.c_str(), user_.c_str(), password_.c_str()),
              dbx::kSuccess)
        << ErrorText(*connection);
  }

  void TearDown() override {
    if (connection_) connection_->disconnect();
    connection_.reset();
    driver_.reset();
  }

  dbx::Owned<dbx::ISQLCommand> NewCommand() {
    dbx::ISQLCommand* command = nullptr;
    EXPECT_EQ(connection_->getSQLCommand(&command), dbx::kSuccess) << ErrorText(*connection_);
    if (command != nullptr) command->setOption(dbx::CommandOption::RowsetSize, 20);
    return dbx::Owned<dbx::ISQLCommand>(command);
  }

  // Runs `sql` on `command`: its cursor, null (with a failure) when it gives
  // none.
  static dbx::Owned<dbx::ISQLCursor> Run(dbx::ISQLCommand& command, const std::string& sql) {
    dbx::ISQLCursor* cursor = nullptr;
    EXPECT_EQ(command.prepare(sql.c_str()), dbx::kSuccess) << ErrorText(command);
    EXPECT_EQ(command.execute(&cursor), dbx::kSuccess) << ErrorText(command) << " in: " << sql;
    EXPECT_NE(cursor, nullptr) << sql;
    return dbx::Owned<dbx::ISQLCursor>(cursor);
  }

  // The query of row `index` on this path's engine.
  std::string QueryOf(std::size_t index) const {
    const Row& row = Table()[index];
    if (EngineOf(GetParam()) == Engine::Sqlite) {
      return "SELECT issue_data FROM " + TableOf(index);
    }
    if (EngineOf(GetParam()) == Engine::MariaDb) {
      return "SELECT issue_data FROM " + MariaDbTableOf(index);
    }
    return std::string("SELECT CAST(") + row.postgresql.literal + " AS " + row.postgresql.type +
           ") AS issue_data";
  }

  // A query of one column of `count` whole numbers, and one of a NULL.
  std::string ManyRows() const {
    switch (EngineOf(GetParam())) {
      case Engine::Sqlite:
        return "SELECT issue_data FROM many";
      case Engine::MariaDb:
        return "SELECT seq AS issue_data FROM seq_1_to_5000";
      default:
        return "SELECT generate_series(1, 5000) AS issue_data";
    }
  }
  std::string OneNull() const {
    switch (EngineOf(GetParam())) {
      case Engine::Sqlite:
        return "SELECT issue_data FROM nulls";
      case Engine::MariaDb:
        return "SELECT CAST(NULL AS SIGNED) AS issue_data";
      default:
        return "SELECT CAST(NULL AS integer) AS issue_data";
    }
  }

  dbx::Owned<dbx::ISQLDriver> driver_;
  dbx::Owned<dbx::ISQLConnection> connection_;
  std::string database_, user_, password_;  // this path's login
};

// Every row this path's engine can store: the kind reported, and the
// program's text in every locale.
TEST_P(DriverContractTest, EveryStoredValueGivesTheTableText) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  for (std::size_t locale = 0; locale < kLocales.size(); ++locale) {
    UseLocale(kLocales[locale]);
    for (std::size_t index = 0; index < Table().size(); ++index) {
      const Row& row = Table()[index];
      if (row.On(EngineOf(GetParam())).type == nullptr) continue;
      SCOPED_TRACE(std::string(row.name) + " in " + kLocales[locale]);
      const Outcome expected = row.For(GetParam());
      dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, QueryOf(index));
      ASSERT_NE(cursor, nullptr);
      ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
      dbx::ColumnKind kind{};
      std::int32_t precision = 0, scale = 0;
      ASSERT_EQ(cursor->getColumnKind(1, &kind), dbx::kSuccess);
      ASSERT_EQ(cursor->getColumnPrecision(1, &precision), dbx::kSuccess);
      ASSERT_EQ(cursor->getColumnScale(1, &scale), dbx::kSuccess);
      EXPECT_EQ(static_cast<int>(kind), static_cast<int>(expected.kind)) << "the reported kind";
      RowOf source(*cursor);
      const std::unique_ptr<TField> field =
          CreateField(source, 1, "issue_data", kind, precision, scale);
      ASSERT_NE(field, nullptr);
      std::string text;
      try {
        text = field->AsString();
      } catch (const std::exception& e) {
        text = std::string("error: ") + e.what();
      }
      EXPECT_EQ(text, expected.texts[locale]);
    }
  }
  UseLocale("C");
}

TEST_P(DriverContractTest, ColumnOutOfRangeAndNoCurrentRow) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, ManyRows());
  ASSERT_NE(cursor, nullptr);
  std::int64_t value = 0;
  bool isNull = false;
  const char* name = nullptr;
  dbx::ColumnKind kind{};
  // Before the first row: no current row.
  EXPECT_EQ(cursor->getLong(1, &value, &isNull), dbx::kEof);
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  for (const std::int32_t column : {0, 2, -1}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(cursor->getLong(column, &value, &isNull), dbx::kOutOfRange);
    EXPECT_EQ(cursor->getColumnName(column, &name), dbx::kOutOfRange);
    EXPECT_EQ(cursor->getColumnKind(column, &kind), dbx::kOutOfRange);
  }
  ASSERT_EQ(cursor->getLong(1, &value, &isNull), dbx::kSuccess);
  EXPECT_EQ(value, 1);
}

TEST_P(DriverContractTest, AnEmptyResultEndsAtOnceAndHasNoCurrentRow) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  const std::string sql = EngineOf(GetParam()) == Engine::Sqlite
                              ? "SELECT issue_data FROM many WHERE issue_data < 0"
                              : "SELECT 1 AS issue_data FROM (SELECT 1) AS one WHERE 1 = 0";
  dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, sql);
  ASSERT_NE(cursor, nullptr);
  std::int32_t count = 0;
  ASSERT_EQ(cursor->getColumnCount(&count), dbx::kSuccess);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(cursor->next(), dbx::kEof);
  std::int64_t value = 0;
  bool isNull = false;
  EXPECT_EQ(cursor->getLong(1, &value, &isNull), dbx::kEof);
  EXPECT_EQ(cursor->next(), dbx::kEof);
}

// A cursor whose result has ended under it answers kInvalidHandle, for
// next() and for every value: its statement run again (SQLite, ODBC, MariaDB), or its
// transaction rolled back by a failed statement (PostgreSQL, where a
// statement run again gives a cursor of its own beside the first).
TEST_P(DriverContractTest, AStaleCursorAnswersInvalidHandle) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  dbx::Owned<dbx::ISQLCursor> first = Run(*command, ManyRows());
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->next(), dbx::kSuccess) << ErrorText(*first);
  dbx::Owned<dbx::ISQLCommand> other;
  if (GetParam() == Path::PostgreSql) {
    other = NewCommand();
    ASSERT_EQ(other->prepare("SELECT 1 / 0 AS issue_data"), dbx::kSuccess);
    dbx::ISQLCursor* failed = nullptr;
    EXPECT_GE(other->execute(&failed), dbx::kDriverError);
    EXPECT_EQ(failed, nullptr);
  } else {
    dbx::ISQLCursor* again = nullptr;
    ASSERT_EQ(command->execute(&again), dbx::kSuccess) << ErrorText(*command);
    dbx::Owned<dbx::ISQLCursor> second(again);
    ASSERT_EQ(second->next(), dbx::kSuccess);
  }
  std::int64_t value = 0;
  bool isNull = false;
  EXPECT_EQ(first->getLong(1, &value, &isNull), dbx::kInvalidHandle);
  EXPECT_EQ(first->next(), dbx::kInvalidHandle);
  EXPECT_NE(ErrorText(*first).find("no longer valid"), std::string::npos) << ErrorText(*first);
}

// A result released after one row of thousands leaves the connection ready
// for the next statement at once.
TEST_P(DriverContractTest, AResultReleasedUnreadLeavesTheConnectionReady) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, ManyRows());
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
    cursor.reset();
  }
  dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, OneNull());
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
}

TEST_P(DriverContractTest, NullIsNullForEveryGetter) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, OneNull());
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  dbx::ISQLCursor& row = *cursor;
  // Each getter on its own: the value is left as it was, *isNull is set.
  const auto expectNull = [&row](const char* getter, auto call) {
    SCOPED_TRACE(getter);
    bool isNull = false;
    EXPECT_EQ(call(&isNull), dbx::kSuccess) << ErrorText(row);
    EXPECT_TRUE(isNull);
  };
  std::int64_t whole = 7;
  double real = 7;
  const char* numeric = "unset";
  bool flag = true;
  dbx::Date date{7, 7, 7};
  dbx::TimeOfDay time{7, 7, 7, 7};
  dbx::TimeStamp stamp{7, 7, 7, 7, 7, 7, 7};
  std::int64_t size = 0;
  const char* data = nullptr;
  expectNull("getLong", [&](bool* n) { return row.getLong(1, &whole, n); });
  expectNull("getDouble", [&](bool* n) { return row.getDouble(1, &real, n); });
  expectNull("getNumeric", [&](bool* n) { return row.getNumeric(1, &numeric, n); });
  expectNull("getBoolean", [&](bool* n) { return row.getBoolean(1, &flag, n); });
  expectNull("getDate", [&](bool* n) { return row.getDate(1, &date, n); });
  expectNull("getTime", [&](bool* n) { return row.getTime(1, &time, n); });
  expectNull("getTimeStamp", [&](bool* n) { return row.getTimeStamp(1, &stamp, n); });
  expectNull("getValueSize", [&](bool* n) { return row.getValueSize(1, &size, n); });
  expectNull("getBytesView", [&](bool* n) { return row.getBytesView(1, &data, &size, n); });
  EXPECT_EQ(whole, 7);
  EXPECT_EQ(real, 7);
  EXPECT_TRUE(flag);
  EXPECT_EQ(date.year, 7);
}

// The connection's guards: no second login on an open connection, no
// command of a closed one; a closed connection logs in again.
TEST_P(DriverContractTest, AConnectionOpensOnceAndGivesCommandsOnlyWhileOpen) {
  dbx::ISQLConnection& connection = *connection_;
  EXPECT_EQ(connection.connect(database_.c_str(), user_.c_str(), password_.c_str()),
            dbx::kDriverError);
  EXPECT_EQ(ErrorText(connection), "The connection is already open");
  ASSERT_EQ(connection.disconnect(), dbx::kSuccess);
  EXPECT_EQ(connection.disconnect(), dbx::kSuccess) << "a closed connection closes again";
  dbx::ISQLCommand* command = nullptr;
  EXPECT_EQ(connection.getSQLCommand(&command), dbx::kDriverError);
  EXPECT_EQ(command, nullptr);
  EXPECT_EQ(ErrorText(connection), "The connection is not open");
  ASSERT_EQ(connection.connect(database_.c_str(), user_.c_str(), password_.c_str()), dbx::kSuccess)
      << ErrorText(connection);
  dbx::Owned<dbx::ISQLCommand> again = NewCommand();
  ASSERT_NE(again, nullptr);
  dbx::Owned<dbx::ISQLCursor> cursor = Run(*again, OneNull());
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
}

// The paths of this program: the MariaDB paths, or the others.
std::vector<Path> ProgramPaths() {
  std::vector<Path> paths;
  for (const Path path : kPaths) {
    if ((EngineOf(path) == Engine::MariaDb) == (IV_CONTRACT_MARIADB_PATHS != 0)) {
      paths.push_back(path);
    }
  }
  return paths;
}

INSTANTIATE_TEST_SUITE_P(Paths, DriverContractTest, ::testing::ValuesIn(ProgramPaths()),
                         [](const ::testing::TestParamInfo<Path>& info) {
                           std::string name = PathName(info.param);
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace iv::contract
