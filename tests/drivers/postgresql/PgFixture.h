#pragma once
// What the PostgreSQL driver tests share: the throwaway server's settings
// (read from the env file that pg_server.sh writes), the driver library
// loaded by its path, and an administrator's libpq connection over the
// server's socket for what the test role may not do.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"
#include "support/DriverFixture.h"
#include "support/DriverLibrary.h"

namespace pgtest {

using dbx::Owned;

using iv::drivertest::ErrorText;
using iv::drivertest::ReadEnvFile;

inline constexpr const char* kVendorLib = "libpq.so.5";

struct PgConnCloser {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
using AdminConnection = std::unique_ptr<PGconn, PgConnCloser>;

// The one value of `sql` run as the superuser.
inline std::string AdminValue(PGconn* admin, const std::string& sql) {
  PGresult* result = PQexec(admin, sql.c_str());
  std::string value;
  if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
    value = PQgetvalue(result, 0, 0);
  } else {
    ADD_FAILURE() << sql << ": " << PQresultErrorMessage(result);
  }
  PQclear(result);
  return value;
}

// The superuser of the cluster whose settings are `env`, over its socket, on
// database `database`.
inline AdminConnection AdminOf(const std::map<std::string, std::string>& env,
                               const std::string& database = "issueview_test") {
  const std::string info = "host=" + env.at("PG_SOCKET_DIR") + " port=" + env.at("PGPORT") +
                           " user=pgadmin dbname=" + database;
  AdminConnection admin(PQconnectdb(info.c_str()));
  EXPECT_EQ(PQstatus(admin.get()), CONNECTION_OK) << PQerrorMessage(admin.get());
  return admin;
}

class PgFixture : public iv::drivertest::DriverFixture {
 protected:
  PgFixture() : DriverFixture(IV_PG_DRIVER_PATH, "getSQLDriverPOSTGRESQL", kVendorLib) {}

  void SetUp() override {
    env_ = ReadEnvFile(std::string(IV_PG_DIR) + "/env");
    ASSERT_FALSE(env_["PGPORT"].empty()) << "no server settings in " << IV_PG_DIR << "/env";
    DriverFixture::SetUp();
  }

  // A connection object of a new driver object, not yet connected.
  dbx::ISQLConnection& NewConnection() { return *MakeConnection(); }

  // Connects to the test database as the test role (host and port in a
  // key=value Database, as a user may write it); the status of connect.
  dbx::Status Connect(const std::string& extra = "", const std::string& password = "") {
    dbx::ISQLConnection& connection = NewConnection();
    const std::string database = "host=" + env_["PGHOST"] + " port=" + env_["PGPORT"] +
                                 " dbname=" + env_["PGDATABASE"] + (extra.empty() ? "" : " ") +
                                 extra;
    return connection.connect(database.c_str(), env_["PGUSER"].c_str(),
                              (password.empty() ? env_["PGPASSWORD"] : password).c_str());
  }

  // The first row's first value of `sql` as text, run on a new command of
  // the open connection; a failure gives the failing object's text.
  std::string Press(const std::string& sql) {
    dbx::ISQLCommand& command = Command();
    dbx::ISQLCursor* raw = nullptr;
    if (command.executeImmediate(sql.c_str(), &raw) != dbx::kSuccess) return ErrorText(command);
    Owned<dbx::ISQLCursor> cursor(raw);
    return Value(*cursor);
  }

  static std::string Value(dbx::ISQLCursor& cursor) {
    if (cursor.next() != dbx::kSuccess) return ErrorText(cursor);
    std::int64_t size = 0;
    bool isNull = false;
    if (cursor.getValueSize(1, &size, &isNull) != dbx::kSuccess) return ErrorText(cursor);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (size > 0) cursor.getBytes(1, text.data(), size);
    return isNull ? "NULL" : text;
  }

  // The cluster's superuser over the socket, on database `database`.
  AdminConnection Admin(const std::string& database = "issueview_test") {
    return AdminOf(env_, database);
  }

  std::map<std::string, std::string> env_;
};

}  // namespace pgtest
