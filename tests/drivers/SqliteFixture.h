#pragma once
// What the SQLite driver tests share: a temporary folder with database files
// made through SQLite itself, and the driver library loaded by its path.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"
#include "support/DriverLibrary.h"

namespace iv {

namespace sqlitetest {

using dbx::Owned;

using drivertest::ErrorText;

inline constexpr const char* kVendorLib = "libsqlite3.so.0";

inline dbx::GetDriverFunc DriverEntry() {
  return drivertest::DriverEntry(IV_SQLITE_DRIVER_PATH, "getSQLDriverSQLITE");
}

class SqliteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = drivertest::MakeTempFolder("dbxsqlite-");
    ASSERT_FALSE(folder_.empty());
    entry_ = DriverEntry();
    ASSERT_NE(entry_, nullptr) << dlerror();
  }

  void TearDown() override {
    command_.reset();
    if (connection_) connection_->disconnect();
    connection_.reset();
    driver_.reset();
    std::filesystem::remove_all(folder_);
  }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  // Makes the database file `name` by running `sql` with SQLite directly.
  std::string MakeDatabase(const std::string& sql, const std::string& name = "test.db") {
    const std::string path = PathOf(name);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message != nullptr ? message : "") << " in: " << sql;
    sqlite3_free(message);
    sqlite3_close(db);
    return path;
  }

  // Opens `path` through the driver; the status of connect.
  dbx::Status Connect(const std::string& path) {
    dbx::ISQLDriver* driver = nullptr;
    EXPECT_EQ(entry_(kVendorLib, "", &driver), dbx::kSuccess);
    driver_.reset(driver);
    if (driver == nullptr) return dbx::kInvalidHandle;
    dbx::ISQLConnection* connection = nullptr;
    EXPECT_EQ(driver->getSQLConnection(&connection), dbx::kSuccess);
    connection_.reset(connection);
    return connection->connect(path.c_str(), "scott", "TIGER");
  }

  // A new command on the open connection.
  dbx::ISQLCommand& Command() {
    dbx::ISQLCommand* command = nullptr;
    EXPECT_EQ(connection_->getSQLCommand(&command), dbx::kSuccess);
    command_.reset(command);
    return *command;
  }

  // Runs `sql` on a new command; the cursor (null when the statement gives
  // none). A failure is reported with the command's text.
  Owned<dbx::ISQLCursor> Query(const std::string& sql) {
    dbx::ISQLCommand& command = Command();
    EXPECT_EQ(command.prepare(sql.c_str()), dbx::kSuccess) << ErrorText(command);
    dbx::ISQLCursor* cursor = nullptr;
    EXPECT_EQ(command.execute(&cursor), dbx::kSuccess) << ErrorText(command);
    return Owned<dbx::ISQLCursor>(cursor);
  }

  std::filesystem::path folder_;
  dbx::GetDriverFunc entry_ = nullptr;
  Owned<dbx::ISQLDriver> driver_;
  Owned<dbx::ISQLConnection> connection_;
  Owned<dbx::ISQLCommand> command_;
};

}  // namespace sqlitetest

}  // namespace iv
