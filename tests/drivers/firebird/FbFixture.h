#pragma once
// What the Firebird driver tests share: a database file made by the engine's
// own shell (isql-fb) without any server, opened embedded by the driver;
// the engine's lock files in a folder of the test program's own; a writer
// beside the driver, on the client library itself (the driver writes
// nothing); and a login handed over as the program hands it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "FbApi.h"
#include "FbStatus.h"
#include "dbx/DbxDriver.h"
#include "support/DriverFixture.h"
#include "support/DriverLibrary.h"

namespace fbtest {

using iv::drivertest::ErrorText;

inline constexpr const char* kVendorLib = "libfbclient.so.2";

// The folder of this test program's databases and the engine's lock files,
// set before the client library is first loaded.
inline const std::filesystem::path& TestFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path made = iv::drivertest::MakeTempFolder("ivfb");
    setenv("FIREBIRD_LOCK", (made / "lock").c_str(), 1);
    std::filesystem::create_directories(made / "lock");
    return made;
  }();
  return folder;
}

// Runs `script` with isql-fb, embedded (no server); what it printed, both
// streams.
inline std::string Isql(const std::string& script) {
  const std::filesystem::path file = TestFolder() / "script.sql";
  std::ofstream(file) << script;
  const std::string command =
      std::string(IV_ISQL_FB) + " -q -b -ch UTF8 -user SYSDBA -i '" + file.string() + "' 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "<isql-fb did not start>";
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (pclose(pipe) != 0) ADD_FAILURE() << "isql-fb failed: " << out;
  return out;
}

// A new database file `name` in the test folder, made by `sql` (run after
// the create database statement).
inline std::string MakeDatabase(const std::string& name, const std::string& sql) {
  const std::string path = (TestFolder() / name).string();
  std::filesystem::remove(path);
  Isql("create database '" + path + "' default character set UTF8;\n" + sql + "\ncommit;\n");
  return path;
}

// One attachment of the test's own, writing, through the client library.
class Writer {
 public:
  explicit Writer(const std::string& database) {
    std::string problem;
    api_ = fbdrv::LoadFbApi(kVendorLib, &problem);
    if (api_ == nullptr) {
      ADD_FAILURE() << problem;
      return;
    }
    const std::string dpb{
        fbdrv::dpb::kVersion1, fbdrv::dpb::kUserName, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
    if (api_->attachDatabase(status_, static_cast<short>(database.size()), database.data(), &db_,
                             static_cast<short>(dpb.size()), dpb.data()) != 0) {
      ADD_FAILURE() << fbdrv::StatusText(*api_, status_);
    }
  }
  ~Writer() {
    if (api_ != nullptr && db_ != fbdrv::kNoHandle) api_->detachDatabase(status_, &db_);
  }

  // Runs `sql` in a transaction of its own and commits it.
  void Run(const std::string& sql) {
    if (api_ == nullptr) return;
    const std::string tpb{fbdrv::tpb::kVersion3, 9 /* isc_tpb_write */, fbdrv::tpb::kConcurrency,
                          fbdrv::tpb::kWait};
    fbdrv::Handle tr = fbdrv::kNoHandle, stmt = fbdrv::kNoHandle;
    if (api_->startTransaction(status_, &tr, 1, &db_, static_cast<unsigned short>(tpb.size()),
                               tpb.data()) != 0 ||
        api_->allocateStatement(status_, &db_, &stmt) != 0 ||
        api_->prepare(status_, &tr, &stmt, static_cast<unsigned short>(sql.size()), sql.data(),
                      fbdrv::kDialect3, nullptr) != 0 ||
        api_->execute(status_, &tr, &stmt, fbdrv::kSqldaVersion1, nullptr) != 0 ||
        api_->freeStatement(status_, &stmt, fbdrv::kDsqlDrop) != 0 ||
        api_->commitTransaction(status_, &tr) != 0) {
      ADD_FAILURE() << fbdrv::StatusText(*api_, status_) << " in: " << sql;
    }
  }

 private:
  const fbdrv::FbApi* api_ = nullptr;
  fbdrv::StatusVector status_{};
  fbdrv::Handle db_ = fbdrv::kNoHandle;
};

class FbFixture : public iv::drivertest::DriverFixture {
 protected:
  FbFixture() : DriverFixture(IV_FB_DRIVER_PATH, "getSQLDriverFIREBIRD", kVendorLib) {}

  // Connects a new connection to `database` as `user`, the options handed
  // over first as the program does; the status of connect.
  dbx::Status Connect(const std::string& database,
                      const std::map<dbx::ConnectionOption, std::int64_t>& options = {},
                      const std::string& user = "SYSDBA", const std::string& password = "") {
    TestFolder();
    dbx::ISQLConnection* connection = MakeConnection();
    if (connection == nullptr) return dbx::kInvalidHandle;
    for (const auto& [option, value] : options) connection->setOption(option, value);
    return connection->connect(database.c_str(), user.c_str(), password.c_str());
  }

  // The text of the first row's first column of `sql` on the open connection.
  std::string FirstText(const std::string& sql) {
    auto cursor = Query(sql);
    if (cursor == nullptr) return "<no cursor: " + ErrorText(Command()) + ">";
    if (cursor->next() != dbx::kSuccess) return "<no row: " + ErrorText(*cursor) + ">";
    std::int64_t size = 0;
    bool isNull = false;
    if (cursor->getValueSize(1, &size, &isNull) != dbx::kSuccess) {
      return "<error: " + ErrorText(*cursor) + ">";
    }
    if (isNull) return "<NULL>";
    std::string text(static_cast<std::size_t>(size), '\0');
    cursor->getBytes(1, text.data(), size);
    return text;
  }

  // The text of the failure of running `sql` on the open connection.
  std::string FailureOf(const std::string& sql) {
    dbx::ISQLCommand& command = Command();
    EXPECT_EQ(command.prepare(sql.c_str()), dbx::kSuccess);
    dbx::ISQLCursor* cursor = nullptr;
    const dbx::Status status = command.execute(&cursor);
    if (cursor != nullptr) cursor->release();
    if (status == dbx::kSuccess) return "<no failure>";
    return ErrorText(command);
  }
};

}  // namespace fbtest
