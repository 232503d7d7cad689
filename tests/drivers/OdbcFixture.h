#pragma once
// What the ODBC driver tests share: unixODBC configured in a temporary
// folder of this test process (odbcinst.ini with Debian's SQLite and
// PostgreSQL ODBC drivers, odbc.ini with the data sources), reached through
// ODBCSYSINI and ODBCINI, and the driver library loaded by its path.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"
#include "support/DriverFixture.h"
#include "support/DriverLibrary.h"

namespace iv {

namespace odbctest {

using dbx::Owned;

using drivertest::ErrorText;

inline constexpr const char* kVendorLib = "libodbc.so.2";

// The PostgreSQL test server's connection facts (PGHOST, PGPORT, ...) from
// the file that the pg_server fixture writes; empty when there is none.
inline std::map<std::string, std::string> PgServer() { return drivertest::ReadEnvFile(IV_PG_ENV); }

// The folder of this process's ODBC configuration, written once, before the
// driver manager first reads it: the SQLite data source "ivsqlite" on the
// file test.db in it, and the PostgreSQL data sources "ivpg" (a server
// cursor, rows in sets, a read-only session, as the README sets it up) and
// "ivpgwhole" (the whole result at once) on the test server.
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
                                         << "[PostgreSQL Test]\nDriver=" IV_PG_ODBC_DRIVER "\n";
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
    setenv("ODBCSYSINI", made.c_str(), 1);
    setenv("ODBCINI", (made / "odbc.ini").c_str(), 1);
    return made;
  }()};
  return folder.path;
}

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

}  // namespace odbctest

}  // namespace iv
