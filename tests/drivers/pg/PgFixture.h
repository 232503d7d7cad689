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
#include "support/DriverLibrary.h"

namespace pgtest {

using dbx::Owned;

using iv::drivertest::ErrorText;
using iv::drivertest::ReadEnvFile;

inline constexpr const char* kVendorLib = "libpq.so.5";

inline dbx::GetDriverFunc DriverEntry() {
  return iv::drivertest::DriverEntry(IV_PG_DRIVER_PATH, "getSQLDriverPOSTGRESQL");
}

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

class PgFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = ReadEnvFile(std::string(IV_PG_DIR) + "/env");
    ASSERT_FALSE(env_["PGPORT"].empty()) << "no server settings in " << IV_PG_DIR << "/env";
    entry_ = DriverEntry();
    ASSERT_NE(entry_, nullptr) << dlerror();
  }

  void TearDown() override {
    command_.reset();
    if (connection_) connection_->disconnect();
    connection_.reset();
    driver_.reset();
  }

  // A connection object of a new driver object, not yet connected.
  dbx::ISQLConnection& NewConnection() {
    command_.reset();
    connection_.reset();
    dbx::ISQLDriver* driver = nullptr;
    EXPECT_EQ(entry_(kVendorLib, "", &driver), dbx::kSuccess);
    driver_.reset(driver);
    dbx::ISQLConnection* connection = nullptr;
    EXPECT_EQ(driver->getSQLConnection(&connection), dbx::kSuccess);
    connection_.reset(connection);
    return *connection;
  }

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

  // A new command on the open connection.
  dbx::ISQLCommand& Command(std::int64_t rowsetSize = 20) {
    dbx::ISQLCommand* command = nullptr;
    EXPECT_EQ(connection_->getSQLCommand(&command), dbx::kSuccess) << ErrorText(*connection_);
    command_.reset(command);
    EXPECT_EQ(command->setOption(dbx::CommandOption::RowsetSize, rowsetSize), dbx::kSuccess);
    return *command;
  }

  // Runs `sql` on a new command; the cursor, null on failure (with the
  // command's text reported).
  Owned<dbx::ISQLCursor> Query(const std::string& sql, std::int64_t rowsetSize = 20) {
    dbx::ISQLCommand& command = Command(rowsetSize);
    EXPECT_EQ(command.prepare(sql.c_str()), dbx::kSuccess) << ErrorText(command);
    dbx::ISQLCursor* cursor = nullptr;
    EXPECT_EQ(command.execute(&cursor), dbx::kSuccess) << ErrorText(command) << " in: " << sql;
    return Owned<dbx::ISQLCursor>(cursor);
  }

  // The cluster's superuser over the socket, on database `database`.
  AdminConnection Admin(const std::string& database = "issueview_test") {
    const std::string info = "host=" + env_["PG_SOCKET_DIR"] + " port=" + env_["PGPORT"] +
                             " user=pgadmin dbname=" + database;
    AdminConnection admin(PQconnectdb(info.c_str()));
    EXPECT_EQ(PQstatus(admin.get()), CONNECTION_OK) << PQerrorMessage(admin.get());
    return admin;
  }

  std::map<std::string, std::string> env_;
  dbx::GetDriverFunc entry_ = nullptr;
  Owned<dbx::ISQLDriver> driver_;
  Owned<dbx::ISQLConnection> connection_;
  Owned<dbx::ISQLCommand> command_;
};

}  // namespace pgtest
