#pragma once
// The fixture the driver library tests build on: the library's entry point
// found in SetUp, a driver object with one connection and one command of it
// held at a time, and all of them released, the connection disconnected,
// in TearDown.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"
#include "support/DriverLibrary.h"
#include "support/WaitUntil.h"

namespace iv {

namespace drivertest {

class DriverFixture : public ::testing::Test {
 protected:
  // The driver library at `libraryPath` with the entry point `entryName`,
  // which is given `vendorLib` as the engine's client library.
  DriverFixture(const char* libraryPath, const char* entryName, const char* vendorLib)
      : libraryPath_(libraryPath), entryName_(entryName), vendorLib_(vendorLib) {}

  void SetUp() override {
    entry_ = DriverEntry(libraryPath_, entryName_);
    ASSERT_NE(entry_, nullptr) << dlerror();
  }

  void TearDown() override {
    command_.reset();
    if (connection_) connection_->disconnect();
    connection_.reset();
    driver_.reset();
  }

  // A connection object of a new driver object, not yet connected (the
  // objects held before are released); null when the driver gives none.
  dbx::ISQLConnection* MakeConnection() {
    command_.reset();
    connection_.reset();
    dbx::ISQLDriver* driver = nullptr;
    EXPECT_EQ(entry_(vendorLib_, "", &driver), dbx::kSuccess);
    driver_.reset(driver);
    if (driver == nullptr) return nullptr;
    dbx::ISQLConnection* connection = nullptr;
    EXPECT_EQ(driver->getSQLConnection(&connection), dbx::kSuccess);
    connection_.reset(connection);
    return connection;
  }

  // A new command on the open connection, fetching `rowsetSize` rows a set.
  dbx::ISQLCommand& Command(std::int64_t rowsetSize = 20) {
    dbx::ISQLCommand* command = nullptr;
    EXPECT_EQ(connection_->getSQLCommand(&command), dbx::kSuccess) << ErrorText(*connection_);
    command_.reset(command);
    EXPECT_EQ(command->setOption(dbx::CommandOption::RowsetSize, rowsetSize), dbx::kSuccess);
    return *command;
  }

  // Runs `sql` on a new command; the cursor (null when the statement gives
  // none). A failure is reported with the command's text.
  dbx::Owned<dbx::ISQLCursor> Query(const std::string& sql, std::int64_t rowsetSize = 20) {
    dbx::ISQLCommand& command = Command(rowsetSize);
    EXPECT_EQ(command.prepare(sql.c_str()), dbx::kSuccess) << ErrorText(command);
    dbx::ISQLCursor* cursor = nullptr;
    EXPECT_EQ(command.execute(&cursor), dbx::kSuccess) << ErrorText(command) << " in: " << sql;
    return dbx::Owned<dbx::ISQLCursor>(cursor);
  }

  dbx::GetDriverFunc entry_ = nullptr;
  dbx::Owned<dbx::ISQLDriver> driver_;
  dbx::Owned<dbx::ISQLConnection> connection_;
  dbx::Owned<dbx::ISQLCommand> command_;

 private:
  const char* libraryPath_;
  const char* entryName_;
  const char* vendorLib_;
};

// Runs `call` (returning a status) on a thread of its own and cancels it from
// this one, again and again until it has ended (a cancel with no call under
// way does nothing); returns the call's status.
template <class Call>
dbx::Status CancelledFromAnotherThread(dbx::ISQLConnection& connection, Call call) {
  std::atomic<bool> ended{false};
  dbx::Status status = dbx::kSuccess;
  std::thread worker([&] {
    status = call();
    ended = true;
  });
  const bool done = testsupport::WaitUntil([&] {
    connection.cancel();
    return ended.load();
  });
  if (!done) {
    ADD_FAILURE() << "the call did not end after its cancel";
    worker.detach();  // it is stuck in the engine: the test cannot go on
    return dbx::kSuccess;
  }
  worker.join();
  return status;
}

}  // namespace drivertest

}  // namespace iv
