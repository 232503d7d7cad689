// The PostgreSQL driver's connection, statements and cursors against the
// throwaway server: rows in sets through a server cursor, what the server
// holds open and when it lets go, the options that reach the session, and
// each failure with the server's or libpq's own text. The cancel, the frozen,
// silent and lost servers and the refused logins are the common server
// tests' (drivers/server).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "PgFixture.h"
#include "support/WaitUntil.h"

namespace pgtest {
namespace {

using PgDriverTest = PgFixture;

// The one text value of the first row of `sql` through the driver.
std::string FirstText(dbx::ISQLCursor& cursor) {
  if (cursor.next() != dbx::kSuccess) return "<no row: " + ErrorText(cursor) + ">";
  std::int64_t size = 0;
  bool isNull = false;
  if (cursor.getValueSize(1, &size, &isNull) != dbx::kSuccess) return "<" + ErrorText(cursor) + ">";
  std::string text(static_cast<std::size_t>(size), '\0');
  if (size > 0) cursor.getBytes(1, text.data(), size);
  return isNull ? "NULL" : text;
}

// What the server session `pid` is doing, seen by the superuser.
std::string SessionState(PGconn* admin, const std::string& pid) {
  return AdminValue(admin,
                    "SELECT coalesce(max(state), 'none') FROM pg_stat_activity "
                    "WHERE application_name = 'issueview' AND pid = " +
                        pid);
}

TEST_F(PgDriverTest, ReadsEveryRowInSetsOfTheRowsetSizeInOrder) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  for (const std::int64_t rowset :
       {std::int64_t{0}, std::int64_t{1}, std::int64_t{7}, std::int64_t{20}, std::int64_t{1000},
        std::int64_t{5000}, std::int64_t{1} << 40}) {
    SCOPED_TRACE(rowset);
    auto cursor = Query("SELECT n FROM series ORDER BY n", rowset);
    ASSERT_NE(cursor, nullptr);
    std::int64_t expected = 1;
    dbx::Status status = dbx::kSuccess;
    while ((status = cursor->next()) == dbx::kSuccess) {
      std::int64_t value = 0;
      bool isNull = true;
      ASSERT_EQ(cursor->getLong(1, &value, &isNull), dbx::kSuccess);
      ASSERT_EQ(value, expected);
      ++expected;
    }
    EXPECT_EQ(status, dbx::kEof) << ErrorText(*cursor);
    EXPECT_EQ(expected, 1001);
    EXPECT_EQ(cursor->next(), dbx::kEof);
  }
}

TEST_F(PgDriverTest, TheServerMakesRowsOnlyAsTheirSetsAreFetched) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  // Each row the server makes counts itself in a session setting; a second
  // command of the same session reads the count.
  const std::string counting =
      "SELECT n, set_config('iv.made', (coalesce(nullif(current_setting('iv.made', true), ''), "
      "'0')::int + 1)::text, false) FROM series";
  dbx::ISQLCommand* reader = nullptr;
  ASSERT_EQ(connection_->getSQLCommand(&reader), dbx::kSuccess);
  Owned<dbx::ISQLCommand> readerCommand(reader);
  auto made = [&] {
    reader->prepare("SELECT coalesce(nullif(current_setting('iv.made', true), ''), '0')");
    dbx::ISQLCursor* cursor = nullptr;
    if (reader->execute(&cursor) != dbx::kSuccess) return "<" + ErrorText(*reader) + ">";
    Owned<dbx::ISQLCursor> owned(cursor);
    return FirstText(*cursor);
  };
  auto cursor = Query(counting, 7);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(made(), "0") << "declaring the cursor makes no row";
  struct Step {
    int nexts;  // further calls of next()
    const char* made;
  };
  for (const Step& step : {Step{1, "7"}, Step{6, "7"}, Step{1, "14"}, Step{14, "28"}}) {
    for (int i = 0; i < step.nexts; ++i) ASSERT_EQ(cursor->next(), dbx::kSuccess);
    EXPECT_EQ(made(), step.made);
  }
  // Released part-read: nothing more is made, nothing drained.
  cursor.reset();
  EXPECT_EQ(made(), "28");
}

TEST_F(PgDriverTest, AnOpenCursorHoldsAReadOnlyTransactionThatItsReleaseEnds) {
  AdminConnection admin = Admin();
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  auto backend = Query("SELECT pg_backend_pid()::text");
  ASSERT_NE(backend, nullptr);
  const std::string pid = FirstText(*backend);
  backend.reset();
  iv::testsupport::WaitUntil([&] { return SessionState(admin.get(), pid) == "idle"; });
  EXPECT_EQ(SessionState(admin.get(), pid), "idle");
  auto first = Query("SELECT n FROM series");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SessionState(admin.get(), pid), "idle in transaction");
  // A second cursor shares the transaction; the first one's release keeps it.
  dbx::ISQLCommand* other = nullptr;
  ASSERT_EQ(connection_->getSQLCommand(&other), dbx::kSuccess);
  Owned<dbx::ISQLCommand> otherCommand(other);
  ASSERT_EQ(other->prepare("SELECT current_setting('transaction_read_only')"), dbx::kSuccess);
  dbx::ISQLCursor* second = nullptr;
  ASSERT_EQ(other->execute(&second), dbx::kSuccess) << ErrorText(*other);
  Owned<dbx::ISQLCursor> secondCursor(second);
  first.reset();  // released unread
  EXPECT_EQ(SessionState(admin.get(), pid), "idle in transaction");
  EXPECT_EQ(FirstText(*secondCursor), "on");
  secondCursor.reset();
  // The last release sends COMMIT without waiting for its answer: the
  // server ends the transaction on its own, with no further call.
  std::string ended;
  iv::testsupport::WaitUntil([&] {
    ended = SessionState(admin.get(), pid);
    return ended == "idle";
  });
  EXPECT_EQ(ended, "idle");
  // Releasing the connection ends the session on the server.
  command_.reset();
  otherCommand.reset();
  connection_.reset();
  // The server process ends on its own after the connection closes: asked
  // again until it has.
  std::string state;
  iv::testsupport::WaitUntil([&] {
    state = SessionState(admin.get(), pid);
    return state != "idle";
  });
  EXPECT_EQ(state, "none");
}

TEST_F(PgDriverTest, WritesAreRefusedByTheServer) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  struct Case {
    const char* sql;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"INSERT INTO zorud21 VALUES (3, 'x')", "cannot execute INSERT in a read-only transaction"},
      {"CREATE TABLE t (a int)", "cannot execute CREATE TABLE in a read-only transaction"},
      {"SELECT n FROM series FOR UPDATE",
       "cannot execute SELECT FOR UPDATE in a read-only transaction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    dbx::ISQLCommand& command = Command();
    ASSERT_EQ(command.prepare(c.sql), dbx::kSuccess);
    dbx::ISQLCursor* cursor = nullptr;
    Owned<dbx::ISQLCursor> owned;
    dbx::Status status = command.execute(&cursor);
    owned.reset(cursor);
    // FOR UPDATE is refused when its rows are first fetched.
    if (status == dbx::kSuccess && cursor != nullptr) {
      status = cursor->next();
      EXPECT_EQ(ErrorText(*cursor), c.text);
    } else {
      EXPECT_EQ(ErrorText(command), c.text);
    }
    EXPECT_GE(status, dbx::kDriverError);
  }
  auto cursor = Query("SELECT count(*)::text FROM zorud21");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(FirstText(*cursor), "2") << "the failures left the session usable";
}

TEST_F(PgDriverTest, StatementsThatAreNotQueriesRunAsTheyStand) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  auto shown = Query("SHOW client_encoding");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(FirstText(*shown), "UTF8");
  EXPECT_EQ(shown->next(), dbx::kEof);
  shown.reset();
  dbx::ISQLCommand& command = Command();
  ASSERT_EQ(command.prepare("SET search_path = public"), dbx::kSuccess);
  dbx::ISQLCursor* cursor = reinterpret_cast<dbx::ISQLCursor*>(&command);
  ASSERT_EQ(command.execute(&cursor), dbx::kSuccess) << ErrorText(command);
  EXPECT_EQ(cursor, nullptr);
}

TEST_F(PgDriverTest, QueriesOfEveryFormRunAsCursors) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  struct Case {
    const char* sql;
    const char* first;
  };
  const std::vector<Case> cases = {
      {"select ISSUE_DATA from zorud21 order by id;", "first row from PostgreSQL"},
      {"  -- a comment\n select 'a'", "a"},
      {"VALUES ('v')", "v"},
      {"WITH w AS (SELECT 'w'::text) SELECT * FROM w", "w"},
      {"TABLE zorud21", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    auto cursor = Query(c.sql);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(FirstText(*cursor), c.first);
  }
  // A second statement after the first is not run.
  dbx::ISQLCommand& command = Command();
  ASSERT_EQ(command.prepare("select 1; select 2"), dbx::kSuccess);
  dbx::ISQLCursor* cursor = nullptr;
  EXPECT_GE(command.execute(&cursor), dbx::kDriverError);
  EXPECT_EQ(ErrorText(command), "cannot insert multiple commands into a prepared statement");
}

TEST_F(PgDriverTest, RoleNameIsTheSessionsRole) {
  struct Case {
    const char* role;
    bool connects;
    const char* result;  // the current role, or the failure's text
  };
  const std::vector<Case> cases = {
      {"issueview", true, "issueview"},
      {"pg_read_all_data", false, "permission denied to set role \"pg_read_all_data\""},
      {"no_such_role", false, "role \"no_such_role\" does not exist"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    dbx::ISQLConnection& connection = NewConnection();
    connection.setStringOption(dbx::ConnectionOption::RoleName, c.role);
    const std::string database =
        "host=" + env_["PGHOST"] + " port=" + env_["PGPORT"] + " dbname=" + env_["PGDATABASE"];
    const dbx::Status status =
        connection.connect(database.c_str(), env_["PGUSER"].c_str(), env_["PGPASSWORD"].c_str());
    if (!c.connects) {
      EXPECT_GE(status, dbx::kDriverError);
      EXPECT_EQ(ErrorText(connection), c.result);
      continue;
    }
    ASSERT_EQ(status, dbx::kSuccess) << ErrorText(connection);
    auto cursor = Query("SELECT current_role::text");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(FirstText(*cursor), c.result);
  }
}

TEST_F(PgDriverTest, IsolationOptionSetsTheTransactionsIsolationLevel) {
  struct Case {
    dbx::IsolationLevel level;
    const char* server;
  };
  const std::vector<Case> cases = {{dbx::IsolationLevel::ReadCommitted, "read committed"},
                                   {dbx::IsolationLevel::RepeatableRead, "repeatable read"},
                                   {dbx::IsolationLevel::DirtyRead, "read uncommitted"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    dbx::ISQLConnection& connection = NewConnection();
    connection.setOption(dbx::ConnectionOption::TransIsolation, static_cast<std::int64_t>(c.level));
    const std::string database =
        "host=" + env_["PGHOST"] + " port=" + env_["PGPORT"] + " dbname=" + env_["PGDATABASE"];
    ASSERT_EQ(
        connection.connect(database.c_str(), env_["PGUSER"].c_str(), env_["PGPASSWORD"].c_str()),
        dbx::kSuccess)
        << ErrorText(connection);
    auto cursor = Query("SELECT current_setting('transaction_isolation')");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(FirstText(*cursor), c.server);
  }
}

TEST_F(PgDriverTest, WithoutWaitingOnLocksALockedTableFailsAtOnce) {
  AdminConnection admin = Admin();
  PQclear(PQexec(admin.get(), "BEGIN; LOCK TABLE zorud21 IN ACCESS EXCLUSIVE MODE"));
  NewConnection().setOption(dbx::ConnectionOption::WaitOnLocks, 0);
  const std::string database =
      "host=" + env_["PGHOST"] + " port=" + env_["PGPORT"] + " dbname=" + env_["PGDATABASE"];
  ASSERT_EQ(
      connection_->connect(database.c_str(), env_["PGUSER"].c_str(), env_["PGPASSWORD"].c_str()),
      dbx::kSuccess)
      << ErrorText(*connection_);
  dbx::ISQLCommand& command = Command();
  ASSERT_EQ(command.prepare("SELECT * FROM zorud21"), dbx::kSuccess);
  dbx::ISQLCursor* cursor = nullptr;
  EXPECT_GE(command.execute(&cursor), dbx::kDriverError);
  EXPECT_EQ(ErrorText(command), "canceling statement due to lock timeout");
  PQclear(PQexec(admin.get(), "ROLLBACK"));
  auto again = Query("SELECT ISSUE_DATA FROM zorud21 ORDER BY id");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(FirstText(*again), "first row from PostgreSQL");
}

TEST_F(PgDriverTest, DatabaseMayBeANameAUriOrKeyValuePairs) {
  const std::string host = env_["PGHOST"];
  const std::string port = env_["PGPORT"];
  const std::vector<std::string> databases = {
      "postgresql://" + host + ":" + port + "/issueview_test",
      "host=" + host + " port=" + port + " dbname=issueview_test",
  };
  for (const std::string& database : databases) {
    SCOPED_TRACE(database);
    ASSERT_EQ(NewConnection().connect(database.c_str(), env_["PGUSER"].c_str(),
                                      env_["PGPASSWORD"].c_str()),
              dbx::kSuccess)
        << ErrorText(*connection_);
    auto cursor = Query("SELECT current_database()::text");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(FirstText(*cursor), "issueview_test");
  }
  // A plain name, with the host from HostName and the port from libpq's
  // environment.
  dbx::ISQLConnection& connection = NewConnection();
  connection.setStringOption(dbx::ConnectionOption::HostName, host.c_str());
  setenv("PGPORT", port.c_str(), 1);
  const dbx::Status status =
      connection.connect("issueview_test", env_["PGUSER"].c_str(), env_["PGPASSWORD"].c_str());
  unsetenv("PGPORT");
  ASSERT_EQ(status, dbx::kSuccess) << ErrorText(connection);
}

// HostName is read as the MySQL driver reads it: host:port, [address]:port,
// a socket folder, or a list tried in order; its ports win over the
// database's, and an entry that is none of these is refused by name.
TEST_F(PgDriverTest, HostNameIsAHostAPortASocketFolderOrAListTriedInOrder) {
  const std::string host = env_["PGHOST"], port = env_["PGPORT"];
  const std::string refused = host + ":1";  // nothing listens on port 1
  const struct {
    std::string hostName;
    std::string database;
    std::string error;  // part of the text; empty: it connects
  } cases[] = {
      {host + ":" + port, "issueview_test", ""},
      {"[" + host + "]:" + port, "issueview_test", ""},
      {refused + "," + host + ":" + port, "issueview_test", ""},
      {env_["PG_SOCKET_DIR"], "port=" + port + " dbname=issueview_test", ""},
      {host + ":" + port, "port=1 dbname=issueview_test", ""},
      {refused, "port=" + port + " dbname=issueview_test", "port 1 failed"},
      {host + ":x", "issueview_test", "HostName '" + host + ":x' is not a host, host:port or"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostName + " / " + c.database);
    dbx::ISQLConnection& connection = NewConnection();
    connection.setStringOption(dbx::ConnectionOption::HostName, c.hostName.c_str());
    const dbx::Status status =
        connection.connect(c.database.c_str(), env_["PGUSER"].c_str(), env_["PGPASSWORD"].c_str());
    if (c.error.empty()) {
      EXPECT_EQ(status, dbx::kSuccess) << ErrorText(connection);
    } else {
      EXPECT_NE(status, dbx::kSuccess);
      EXPECT_NE(ErrorText(connection).find(c.error), std::string::npos) << ErrorText(connection);
    }
  }
}

TEST_F(PgDriverTest, WithoutAPasswordLibpqsPasswordFileIsUsed) {
  unsetenv("PGPASSWORD");  // a developer's own would stand in for the file
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("iv-pgpass-" + std::to_string(getpid()));
  struct Case {
    std::string line;  // of the password file
    bool connects;
  };
  const std::string at = env_["PGHOST"] + ":" + env_["PGPORT"];
  const std::vector<Case> cases = {
      {at + ":issueview_test:issueview:" + env_["PGPASSWORD"], true},
      {at + ":issueview_test:issueview:wrong", false},
      {at + ":other_database:issueview:" + env_["PGPASSWORD"], false},
  };
  const std::string database =
      "host=" + env_["PGHOST"] + " port=" + env_["PGPORT"] + " dbname=issueview_test";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    {
      std::ofstream out(file);
      out << c.line << "\n";
    }
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    setenv("PGPASSFILE", file.c_str(), 1);
    const dbx::Status status = NewConnection().connect(database.c_str(), "issueview", "");
    unsetenv("PGPASSFILE");
    if (c.connects) {
      EXPECT_EQ(status, dbx::kSuccess) << ErrorText(*connection_);
    } else {
      EXPECT_GE(status, dbx::kDriverError);
    }
  }
  std::filesystem::remove(file);
}

// With the trace on, each connect names its target as libpq resolved it
// (the host and port tried, the database, the user), the password never,
// also when the database text holds it.
TEST_F(PgDriverTest, TheTraceNamesTheTargetAndNeverThePassword) {
  const std::string host = env_["PGHOST"];
  const std::string port = env_["PGPORT"];
  const std::string user = env_["PGUSER"];
  const std::string password = env_["PGPASSWORD"];
  struct Case {
    std::string database;
    bool connects;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"host=" + host + " port=" + port + " dbname=issueview_test", true,
       "connect: host " + host + ", port " + port + ", database issueview_test, user " + user},
      {"postgresql://" + user + ":" + password + "@" + host + ":" + port + "/issueview_test", true,
       "connect: host " + host + ", port " + port + ", database issueview_test, user " + user},
      {"host=127.0.0.1 port=1 dbname=no_such_database", false,
       "connect: host 127.0.0.1, port 1, database no_such_database, user " + user},
  };
  setenv("ISSUEVIEW_TRACE", "1", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database);
    ::testing::internal::CaptureStderr();
    const dbx::Status status =
        NewConnection().connect(c.database.c_str(), user.c_str(), password.c_str());
    const std::string trace = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status == dbx::kSuccess, c.connects) << ErrorText(*connection_);
    // The first connect of a driver object also says where libpq came from.
    EXPECT_TRUE(trace.ends_with("\nissueview: " + c.line + "\n") ||
                trace == "issueview: " + c.line + "\n")
        << trace;
    EXPECT_EQ(trace.find(password), std::string::npos) << trace;
  }
  unsetenv("ISSUEVIEW_TRACE");
}

TEST_F(PgDriverTest, MissingTablesAndColumnsGiveTheServersText) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  struct Case {
    const char* sql;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"select * from no_such_table", "relation \"no_such_table\" does not exist"},
      {"select no_such_column from zorud21", "column \"no_such_column\" does not exist"},
      {"selec 1", "syntax error at or near \"selec\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    dbx::ISQLCommand& command = Command();
    ASSERT_EQ(command.prepare(c.sql), dbx::kSuccess);
    dbx::ISQLCursor* cursor = nullptr;
    EXPECT_GE(command.execute(&cursor), dbx::kDriverError);
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(ErrorText(command), c.text);
  }
}

TEST_F(PgDriverTest, ALibpqThatCannotBeLoadedFailsTheEntryPoint) {
  for (const char* vendorLib : {"libno-such-pq.so.5", "libm.so.6", ""}) {
    dbx::ISQLDriver* driver = reinterpret_cast<dbx::ISQLDriver*>(&driver);
    EXPECT_NE(entry_(vendorLib, "", &driver), dbx::kSuccess) << vendorLib;
    EXPECT_EQ(driver, nullptr) << vendorLib;
  }
}

TEST_F(PgDriverTest, TheUsersOwnOptionsReachTheSessionAndTheDriversSettingsWin) {
  // The driver's settings go with the login after the user's options: from
  // the key=value string, from a URI, or from PGOPTIONS when the string has
  // none. A setting the driver reads by (DateStyle) stays the driver's.
  struct Case {
    std::string database;   // after the host and port
    const char* pgoptions;  // null: not set
    std::string settings;
  };
  const std::string host = env_["PGHOST"], port = env_["PGPORT"], name = env_["PGDATABASE"];
  const std::vector<Case> cases = {
      {"host=" + host + " port=" + port + " dbname=" + name +
           " options='-c TimeZone=Asia/Kolkata -c DateStyle=German'",
       nullptr, "Asia/Kolkata ISO, YMD on"},
      {"postgresql://" + host + ":" + port + "/" + name + "?options=-c%20TimeZone%3DEurope/Oslo",
       nullptr, "Europe/Oslo ISO, YMD on"},
      {"host=" + host + " port=" + port + " dbname=" + name, "-c TimeZone=America/St_Johns",
       "America/St_Johns ISO, YMD on"},
      {"host=" + host + " port=" + port + " dbname=" + name + " options='-c TimeZone=UTC'",
       "-c TimeZone=America/St_Johns", "UTC ISO, YMD on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database);
    if (c.pgoptions != nullptr) setenv("PGOPTIONS", c.pgoptions, 1);
    const dbx::Status status = NewConnection().connect(c.database.c_str(), env_["PGUSER"].c_str(),
                                                       env_["PGPASSWORD"].c_str());
    unsetenv("PGOPTIONS");
    ASSERT_EQ(status, dbx::kSuccess) << ErrorText(*connection_);
    auto cursor = Query(
        "SELECT current_setting('TimeZone') || ' ' || current_setting('DateStyle') || ' ' || "
        "current_setting('default_transaction_read_only')");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(FirstText(*cursor), c.settings);
  }
}

TEST_F(PgDriverTest, ABinaryValueOfSomeMegabytesArrivesExactlyInEitherForm) {
  // 4 MiB of hash bytes beside their hex text as the server encodes them: in
  // binary form alone, and as text beside an interval (which has no binary
  // reading). The bytes, decoded from the hex text here, are the same.
  const std::string value =
      "(SELECT string_agg(sha256(int4send(n)), ''::bytea ORDER BY n) AS v "
      "FROM generate_series(1, 131072) AS n) AS s";
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  for (const char* beside : {"", ", '1 day'::interval"}) {
    SCOPED_TRACE(beside);
    auto cursor = Query(std::string("SELECT v, encode(v, 'hex')") + beside + " FROM " + value);
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
    const char* bytes = nullptr;
    const char* hex = nullptr;
    std::int64_t size = 0, hexSize = 0;
    bool isNull = true;
    ASSERT_EQ(cursor->getBytesView(1, &bytes, &size, &isNull), dbx::kSuccess) << ErrorText(*cursor);
    ASSERT_EQ(size, 4 << 20);
    ASSERT_EQ(cursor->getBytesView(2, &hex, &hexSize, &isNull), dbx::kSuccess);
    ASSERT_EQ(hexSize, 2 * size);
    std::string decoded(static_cast<std::size_t>(size), '\0');
    for (std::size_t i = 0; i < decoded.size(); ++i) {
      decoded[i] = static_cast<char>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    }
    EXPECT_TRUE(decoded == std::string_view(bytes, static_cast<std::size_t>(size)));
  }
}

}  // namespace
}  // namespace pgtest
