#pragma once
// What the common tests of the server engines share: the engine's driver
// library (TheServer()), the shared test server's settings, statements run
// as a press of the program runs them, and servers of a test's own that are
// stopped when the test ends, whatever its result.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"
#include "drivers/server/ServerContext.h"
#include "support/DriverFixture.h"
#include "support/DriverLibrary.h"

namespace iv::servertest {

using drivertest::ErrorText;

// One case per engine: the one the program is built with, named after it.
class ServerFixture : public drivertest::DriverFixture, public ::testing::WithParamInterface<int> {
 protected:
  ServerFixture()
      : DriverFixture(TheServer().Library(), TheServer().Entry(), TheServer().VendorLib()) {}

  void SetUp() override {
    env_ = drivertest::ReadEnvFile(TheServer().SharedFolder() + "/env");
    ASSERT_FALSE(env_.empty()) << "no server settings in " << TheServer().SharedFolder()
                               << "/env: the server's fixture did not run";
    DriverFixture::SetUp();
  }

  // The driver's objects first, then the test's own server.
  void TearDown() override {
    DriverFixture::TearDown();
    if (!own_.empty()) {
      Script("thaw", " 2>/dev/null");
      Script("stop");
    }
  }

  // Starts a server of the test's own for `purpose`, whose settings become
  // the test's; it is stopped when the test ends.
  bool StartOwnServer(const std::string& purpose) {
    own_ = TheServer().OwnFolder(purpose);
    if (Script("start") != 0) return false;
    env_ = drivertest::ReadEnvFile(own_ + "/env");
    return !env_.empty();
  }

  // Runs the server script's `command` on the test's own server; its exit
  // status.
  int Script(const std::string& command, const std::string& redirect = "") {
    return std::system(
        ("'" + TheServer().Script() + "' " + command + " '" + own_ + "' >/dev/null" + redirect)
            .c_str());
  }

  // Logs a new connection in with `login` (the test role's on the test's
  // server when not given); the status of connect.
  dbx::Status Connect(const ServerLogin& login) {
    dbx::ISQLConnection* connection = MakeConnection();
    if (connection == nullptr) return dbx::kInvalidHandle;
    if (!login.hostName.empty()) {
      connection->setStringOption(dbx::ConnectionOption::HostName, login.hostName.c_str());
    }
    return connection->connect(login.database.c_str(), login.user.c_str(), login.password.c_str());
  }
  dbx::Status Connect() { return Connect(TheServer().Login(env_)); }

  // The first row's first value of `sql` as text, run on a new command of
  // the open connection, the rest of the result read; a failure gives the
  // failing object's text.
  std::string Press(const std::string& sql) {
    dbx::ISQLCommand& command = Command();
    dbx::ISQLCursor* raw = nullptr;
    if (command.executeImmediate(sql.c_str(), &raw) != dbx::kSuccess) return ErrorText(command);
    dbx::Owned<dbx::ISQLCursor> cursor(raw);
    if (cursor->next() != dbx::kSuccess) return ErrorText(*cursor);
    std::string text;
    if (!Read(*cursor, &text)) return ErrorText(*cursor);
    while (cursor->next() == dbx::kSuccess) {
    }
    return text;
  }

  // The same, with each failure marked: "<no cursor>", "<no row: text>",
  // "<error: text>", "<NULL>".
  std::string FirstText(const std::string& sql) {
    auto cursor = Query(sql);
    if (cursor == nullptr) return "<no cursor>";
    return FirstText(*cursor);
  }
  static std::string FirstText(dbx::ISQLCursor& cursor) {
    if (cursor.next() != dbx::kSuccess) return "<no row: " + ErrorText(cursor) + ">";
    std::string text;
    if (!Read(cursor, &text)) return "<error: " + ErrorText(cursor) + ">";
    while (cursor.next() == dbx::kSuccess) {
    }
    return text;
  }

  Env env_;

 private:
  // The current row's first value as text ("<NULL>" for NULL).
  static bool Read(dbx::ISQLCursor& cursor, std::string* text) {
    std::int64_t size = 0;
    bool isNull = false;
    if (cursor.getValueSize(1, &size, &isNull) != dbx::kSuccess) return false;
    if (isNull) {
      *text = "<NULL>";
      return true;
    }
    text->assign(static_cast<std::size_t>(size), '\0');
    return size == 0 || cursor.getBytes(1, text->data(), size) == dbx::kSuccess;
  }

  std::string own_;  // the folder of the test's own server, if it has one
};

// The engine's name as the cases' names.
#define IV_SERVER_TESTS(fixture)             \
  INSTANTIATE_TEST_SUITE_P(                  \
      Server, fixture, ::testing::Values(0), \
      [](const ::testing::TestParamInfo<int>&) { return ::iv::servertest::TheServer().Name(); })

}  // namespace iv::servertest
