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
#include "support/DriverFixture.h"
#include "support/DriverLibrary.h"

namespace iv {

namespace sqlitetest {

using dbx::Owned;

using drivertest::ErrorText;

inline constexpr const char* kVendorLib = "libsqlite3.so.0";

class SqliteFixture : public drivertest::DriverFixture {
 protected:
  SqliteFixture() : DriverFixture(IV_SQLITE_DRIVER_PATH, "getSQLDriverSQLITE", kVendorLib) {}

  void SetUp() override {
    folder_ = drivertest::MakeTempFolder("dbxsqlite-");
    ASSERT_FALSE(folder_.empty());
    DriverFixture::SetUp();
  }

  void TearDown() override {
    DriverFixture::TearDown();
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
    dbx::ISQLConnection* connection = MakeConnection();
    if (connection == nullptr) return dbx::kInvalidHandle;
    return connection->connect(path.c_str(), "scott", "TIGER");
  }

  std::filesystem::path folder_;
};

}  // namespace sqlitetest

}  // namespace iv
