#pragma once
// What the MariaDB/MySQL driver tests share: the throwaway server's settings
// (the env file mariadb_server.sh writes), the driver library loaded by its
// path, a login handed over as the program hands it, and statements run as
// the server's administrator through the server script.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"
#include "support/DriverFixture.h"
#include "support/DriverLibrary.h"
#include "support/MariaDbAdmin.h"

namespace mysqltest {

using iv::drivertest::ErrorText;
using iv::drivertest::ReadEnvFile;

inline constexpr const char* kVendorLib = "libmariadb.so.3";

// Runs `sql` as the administrator of the server in `folder` on `database`:
// what it printed, tab-separated lines.
inline std::string AdminSql(const std::string& folder, const std::string& sql,
                            const std::string& database = "") {
  std::string out, error;
  EXPECT_TRUE(mariadbtest::AdminSql(folder, sql, database, &out, &error)) << error;
  return out;
}

class MysqlFixture : public iv::drivertest::DriverFixture {
 protected:
  MysqlFixture() : DriverFixture(IV_MYSQL_DRIVER_PATH, "getSQLDriverMYSQL", kVendorLib) {}

  void SetUp() override {
    env_ = ReadEnvFile(std::string(IV_MARIADB_DIR) + "/env");
    ASSERT_FALSE(env_["MARIADB_PORT"].empty()) << "no server settings in " << IV_MARIADB_DIR
                                               << "/env: the mariadb_server fixture did not run";
    DriverFixture::SetUp();
  }

  std::string HostAndPort() const {
    return env_.at("MARIADB_HOST") + ":" + env_.at("MARIADB_PORT");
  }

  // Connects a new connection to `hostName` and `database` as the test role,
  // the options handed over first as the program does; the status of connect.
  dbx::Status Connect(const std::string& hostName = "", const std::string& database = "",
                      const std::map<dbx::ConnectionOption, std::int64_t>& options = {},
                      const std::string& password = "") {
    dbx::ISQLConnection* connection = MakeConnection();
    if (connection == nullptr) return dbx::kInvalidHandle;
    connection->setStringOption(dbx::ConnectionOption::HostName,
                                (hostName.empty() ? HostAndPort() : hostName).c_str());
    for (const auto& [option, value] : options) connection->setOption(option, value);
    return connection->connect((database.empty() ? env_["MARIADB_DATABASE"] : database).c_str(),
                               env_["MARIADB_USER"].c_str(),
                               (password.empty() ? env_["MARIADB_PASSWORD"] : password).c_str());
  }

  // The text of the first row's first column of `sql` on the open
  // connection; the rest of the result is read.
  std::string FirstText(const std::string& sql) {
    auto cursor = Query(sql);
    if (cursor == nullptr) return "<no cursor>";
    if (cursor->next() != dbx::kSuccess) return "<no row: " + ErrorText(*cursor) + ">";
    std::int64_t size = 0;
    bool isNull = false;
    if (cursor->getValueSize(1, &size, &isNull) != dbx::kSuccess) {
      return "<error: " + ErrorText(*cursor) + ">";
    }
    if (isNull) return "<NULL>";
    std::string text(static_cast<std::size_t>(size), '\0');
    cursor->getBytes(1, text.data(), size);
    // Read to the end, so that the session goes on (a result given up before
    // its rows have come costs it).
    while (cursor->next() == dbx::kSuccess) {
    }
    return text;
  }

  std::map<std::string, std::string> env_;
};

}  // namespace mysqltest
