#pragma once
// What the ODBC driver tests share: unixODBC configured in a temporary
// folder of this test process (odbcinst.ini with Debian's SQLite, PostgreSQL
// and MariaDB ODBC drivers, odbc.ini with the data sources), reached through
// ODBCSYSINI and ODBCINI, and the driver library loaded by its path.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"
#include "support/DriverFixture.h"
#include "support/DriverLibrary.h"
#include "support/LoopbackPorts.h"

namespace iv {

namespace odbctest {

using dbx::Owned;

using drivertest::ErrorText;

inline constexpr const char* kVendorLib = "libodbc.so.2";

// The PostgreSQL test server's connection facts (PGHOST, PGPORT, ...) from
// the file that the pg_server fixture writes; empty when there is none.
inline std::map<std::string, std::string> PgServer() { return drivertest::ReadEnvFile(IV_PG_ENV); }

// The MariaDB test server's connection facts (MARIADB_HOST, ...) from the
// file that the mariadb_server fixture writes; empty when there is none.
inline std::map<std::string, std::string> MariaDbServer() {
  return drivertest::ReadEnvFile(IV_MARIADB_ENV);
}

// The folder of this process's ODBC configuration, written once, before the
// driver manager first reads it: the SQLite data source "ivsqlite" on the
// file test.db in it, and the PostgreSQL data sources "ivpg" (a server
// cursor, rows in sets, a read-only session, as the README sets it up) and
// "ivpgwhole" (the whole result at once) on the test server, and the MariaDB
// data source "ivmaria" on the MariaDB test server.
inline const std::filesystem::path& OdbcFolder() {
  // Removed when the test process ends.
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder{[] {
    const std::filesystem::path made = drivertest::MakeTempFolder("dbxodbc-");
    if (made.empty()) return made;
    std::ofstream(made / "odbcinst.ini") << "[SQLite3 Test]\nDriver=" IV_SQLITE_ODBC_DRIVER "\n\n"
                                         << "[PostgreSQL Test]\nDriver=" IV_PG_ODBC_DRIVER "\n\n"
                                         << "[MariaDB Test]\nDriver=" IV_MARIADB_ODBC_DRIVER "\n";
    std::ofstream ini(made / "odbc.ini");
    ini << "[ivsqlite]\nDriver=SQLite3 Test\nDatabase=" << (made / "test.db").string() << "\n";
    const auto pg = PgServer();
    if (!pg.empty()) {
      for (const char* name : {"ivpg", "ivpgwhole"}) {
        ini << "\n[" << name << "]\nDriver=PostgreSQL Test\nServername=" << pg.at("PGHOST")
            << "\nPort=" << pg.at("PGPORT") << "\nDatabase=" << pg.at("PGDATABASE") << "\n"
            << "BoolsAsChar=0\n"
            << (std::string(name) == "ivpg"
                    ? "UseDeclareFetch=1\nFetch=20\n"
                      "ConnSettings=SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY\n"
                    : "UseDeclareFetch=0\n");
      }
    }
    const auto maria = MariaDbServer();
    if (!maria.empty()) {
      ini << "\n[ivmaria]\nDriver=MariaDB Test\nSERVER=" << maria.at("MARIADB_HOST")
          << "\nPORT=" << maria.at("MARIADB_PORT") << "\nDATABASE=" << maria.at("MARIADB_DATABASE")
          << "\n";
    }
    setenv("ODBCSYSINI", made.c_str(), 1);
    setenv("ODBCINI", (made / "odbc.ini").c_str(), 1);
    return made;
  }()};
  return folder.path;
}

// What a column of a server's table reports through the ODBC driver.
struct ColumnCase {
  const char* column;
  dbx::ColumnKind kind;
  std::int32_t precision;
  std::int32_t scale;
  std::string value;  // KindedValue of the first row
};

inline void PrintTo(const ColumnCase& c, std::ostream* out) { *out << c.column; }

// The description of the cursor's first column is that of `expected`: its
// name (`name`, for an engine that reports names in its own case), kind,
// precision and scale.
inline void ExpectDescribed(dbx::ISQLCursor& cursor, const ColumnCase& expected,
                            const std::string& name) {
  const char* reported = nullptr;
  dbx::ColumnKind kind{};
  std::int32_t precision = -1, scale = -1;
  ASSERT_EQ(cursor.getColumnName(1, &reported), dbx::kSuccess);
  ASSERT_EQ(cursor.getColumnKind(1, &kind), dbx::kSuccess);
  ASSERT_EQ(cursor.getColumnPrecision(1, &precision), dbx::kSuccess);
  ASSERT_EQ(cursor.getColumnScale(1, &scale), dbx::kSuccess);
  EXPECT_EQ(std::string(reported), name);
  EXPECT_EQ(static_cast<int>(kind), static_cast<int>(expected.kind));
  EXPECT_EQ(precision, expected.precision);
  EXPECT_EQ(scale, expected.scale);
}

// A failure a data source reports in its own words: a login, or a
// statement once logged in.
struct FailureCase {
  const char* label;
  std::string database;  // a data source name or a connection string
  std::string password;
  const char* sql;        // null: the login fails
  std::string fragments;  // parts of the error text, separated by "|"
};

inline void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

// A login written in the connection string beside the one given (User_Name
// and Password), and whether the login succeeds.
struct LoginCase {
  std::string login;  // appended to the connection string
  std::string user;
  std::string password;
  bool loggedIn;
};

using testsupport::ClosedPort;

class OdbcFixture : public drivertest::DriverFixture {
 protected:
  OdbcFixture() : DriverFixture(IV_ODBC_DRIVER_PATH, "getSQLDriverODBC", kVendorLib) {}

  void SetUp() override {
    ASSERT_FALSE(OdbcFolder().empty());
    DriverFixture::SetUp();
  }

  // Connects to `database` (a data source name or a connection string); the
  // status of connect. Options are handed over first, as the program does.
  dbx::Status Connect(const std::string& database, const std::string& user = "",
                      const std::string& password = "",
                      const std::map<dbx::ConnectionOption, std::int64_t>& options = {}) {
    dbx::ISQLConnection* connection = MakeConnection();
    if (connection == nullptr) return dbx::kInvalidHandle;
    for (const auto& [option, value] : options) connection->setOption(option, value);
    return connection->connect(database.c_str(), user.c_str(), password.c_str());
  }

  // A query of one column whose first row holds a value and whose second
  // row is NULL: the column's name, kind, precision and scale, and the
  // value as KindedValue gives it, must be those of `expected`. The rows
  // are fetched in sets of `rowsetSize`.
  void ExpectColumn(const std::string& sql, const ColumnCase& expected,
                    std::int64_t rowsetSize = 20);

  // Runs `sql` on the open connection: KindedValue of `column` in its first
  // row ("<no row: ...>" when it has none); the command is released after.
  std::string FirstValue(const std::string& sql, std::int32_t column = 1);

  // Logs in as `user` and, when the case has one, runs its statement: the
  // failure's text holds each of the case's fragments, and neither the
  // case's password nor `password` (the right one).
  void ExpectFailure(const FailureCase& c, const std::string& user, const std::string& password);

  // Logs in with `server` and each case's login: a case that succeeds is
  // logged in as `user` (what `currentUser` selects), one that fails says
  // `refusal` in its text.
  void ExpectLoginRule(const std::string& server, const std::vector<LoginCase>& cases,
                       const std::string& user, const std::string& currentUser,
                       const std::string& refusal);

  // The value of `column` in the cursor's current row as bytes; "<NULL>"
  // for NULL, "<error: ...>" on failure.
  static std::string BytesOf(dbx::ISQLCursor& cursor, std::int32_t column) {
    std::int64_t size = 0;
    bool isNull = false;
    if (cursor.getValueSize(column, &size, &isNull) != dbx::kSuccess) {
      return "<error: " + ErrorText(cursor) + ">";
    }
    if (isNull) return "<NULL>";
    std::string value(static_cast<std::size_t>(size), '\0');
    if (cursor.getBytes(column, value.data(), size) != dbx::kSuccess) {
      return "<error: " + ErrorText(cursor) + ">";
    }
    return value;
  }
};

}  // namespace odbctest

namespace odbctest {

// The value of `column` in the current row, read by the getter of its kind,
// as "<kind letter>:<value>" text, so that values read through two drivers
// compare as texts: "L:" whole numbers, "F:" floating point (shortest
// round-trip form), "N:" exact numbers, "D:" dates, "T:" times, "S:" time
// stamps, "B:" booleans, "X:" bytes; "<NULL>" for NULL, "<error: ...>".
inline std::string KindedValue(dbx::ISQLCursor& cursor, std::int32_t column) {
  using K = dbx::ColumnKind;
  dbx::ColumnKind kind{};
  if (cursor.getColumnKind(column, &kind) != dbx::kSuccess) return "<no kind>";
  bool isNull = false;
  dbx::Status status = dbx::kSuccess;
  std::string text;
  char buffer[80];
  switch (kind) {
    case K::Int16:
    case K::UInt16:
    case K::Int32:
    case K::UInt32:
    case K::AutoInc:
    case K::Int64: {
      std::int64_t value = 0;
      status = cursor.getLong(column, &value, &isNull);
      text = "L:" + std::to_string(value);
      break;
    }
    case K::Float:
    case K::Currency: {
      double value = 0;
      status = cursor.getDouble(column, &value, &isNull);
      std::snprintf(buffer, sizeof buffer, "F:%.17g", value);
      text = buffer;
      break;
    }
    case K::Bcd:
    case K::FmtBcd: {
      const char* value = nullptr;
      status = cursor.getNumeric(column, &value, &isNull);
      text = std::string("N:") + (value != nullptr ? value : "");
      break;
    }
    case K::Date: {
      dbx::Date d{};
      status = cursor.getDate(column, &d, &isNull);
      std::snprintf(buffer, sizeof buffer, "D:%04d-%02d-%02d", d.year, d.month, d.day);
      text = buffer;
      break;
    }
    case K::Time: {
      dbx::TimeOfDay t{};
      status = cursor.getTime(column, &t, &isNull);
      std::snprintf(buffer, sizeof buffer, "T:%02d:%02d:%02d", t.hour, t.minute, t.second);
      text = buffer;
      break;
    }
    case K::TimeStamp: {
      dbx::TimeStamp s{};
      status = cursor.getTimeStamp(column, &s, &isNull);
      std::snprintf(buffer, sizeof buffer, "S:%04d-%02d-%02d %02d:%02d:%02d.%09d", s.year, s.month,
                    s.day, s.hour, s.minute, s.second, s.fraction);
      text = buffer;
      break;
    }
    case K::Boolean: {
      bool value = false;
      status = cursor.getBoolean(column, &value, &isNull);
      text = value ? "B:true" : "B:false";
      break;
    }
    default: {
      std::int64_t size = 0;
      status = cursor.getValueSize(column, &size, &isNull);
      if (status == dbx::kSuccess && !isNull) {
        text.assign(static_cast<std::size_t>(size), '\0');
        status = cursor.getBytes(column, text.data(), size);
      }
      text = "X:" + text;
      break;
    }
  }
  if (status != dbx::kSuccess) return "<error: " + ErrorText(cursor) + ">";
  return isNull ? "<NULL>" : text;
}

inline void OdbcFixture::ExpectLoginRule(const std::string& server,
                                         const std::vector<LoginCase>& cases,
                                         const std::string& user, const std::string& currentUser,
                                         const std::string& refusal) {
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.login + " given " + c.user + "/" + c.password);
    const dbx::Status status = Connect(server + c.login, c.user, c.password);
    if (c.loggedIn) {
      EXPECT_EQ(status, dbx::kSuccess) << ErrorText(*connection_);
      EXPECT_EQ(FirstValue(currentUser), "X:" + user);
    } else {
      EXPECT_GE(status, dbx::kDriverError);
      EXPECT_NE(ErrorText(*connection_).find(refusal), std::string::npos)
          << ErrorText(*connection_);
    }
    connection_->disconnect();
  }
}

inline std::string OdbcFixture::FirstValue(const std::string& sql, std::int32_t column) {
  auto cursor = Query(sql);
  if (cursor == nullptr) return "<no cursor>";
  const dbx::Status status = cursor->next();
  const std::string value = status == dbx::kSuccess ? KindedValue(*cursor, column)
                                                    : "<no row: " + ErrorText(*cursor) + ">";
  cursor.reset();
  command_.reset();
  return value;
}

inline void OdbcFixture::ExpectColumn(const std::string& sql, const ColumnCase& expected,
                                      std::int64_t rowsetSize) {
  auto cursor = Query(sql, rowsetSize);
  ASSERT_NE(cursor, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectDescribed(*cursor, expected, expected.column));
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  const std::string value = KindedValue(*cursor, 1);
  const std::size_t gap = expected.value.find("...");
  if (gap == std::string::npos) {
    EXPECT_EQ(value, expected.value);
  } else {
    // "..." stands for any text (a driver's version in its messages).
    const std::string_view before = std::string_view(expected.value).substr(0, gap);
    const std::string_view after = std::string_view(expected.value).substr(gap + 3);
    EXPECT_TRUE(value.size() >= before.size() + after.size() && value.starts_with(before) &&
                value.ends_with(after))
        << value << " is not " << expected.value;
  }
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  EXPECT_EQ(KindedValue(*cursor, 1), "<NULL>");
  EXPECT_EQ(cursor->next(), dbx::kEof);
}

inline void OdbcFixture::ExpectFailure(const FailureCase& c, const std::string& user,
                                       const std::string& password) {
  SCOPED_TRACE(c.label);
  const dbx::Status connected = Connect(c.database, user, c.password);
  std::string text;
  if (c.sql == nullptr) {
    ASSERT_GE(connected, dbx::kDriverError);
    text = ErrorText(*connection_);
  } else {
    ASSERT_EQ(connected, dbx::kSuccess) << ErrorText(*connection_);
    dbx::ISQLCommand& command = Command();
    dbx::ISQLCursor* cursor = nullptr;
    dbx::Status status = command.prepare(c.sql);
    if (status == dbx::kSuccess) status = command.execute(&cursor);
    ASSERT_GE(status, dbx::kDriverError);
    EXPECT_EQ(cursor, nullptr);
    text = ErrorText(command);
    command_.reset();
  }
  std::string_view rest = c.fragments;
  while (!rest.empty()) {
    const std::string_view piece = rest.substr(0, rest.find('|'));
    EXPECT_NE(text.find(piece), std::string::npos) << "no \"" << piece << "\" in: " << text;
    rest.remove_prefix(std::min(rest.size(), piece.size() + 1));
  }
  EXPECT_EQ(text.find(c.password), std::string::npos) << text;
  EXPECT_EQ(text.find(password), std::string::npos) << text;
  connection_->disconnect();
}

}  // namespace odbctest

}  // namespace iv
