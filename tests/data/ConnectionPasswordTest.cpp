// A connection that holds a password makes no core file: from the moment
// the password is in the process (a login with it, or a connection section
// that holds one), the process is not dumpable, whether the login succeeds
// or fails. Each case runs in a child process of its own.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ConnectionFixture.h"
#include "support/InChild.h"

namespace iv {

namespace {

using namespace connection_test;

class ConnectionPassword : public ConnectionFixture {};

TEST_F(ConnectionPassword, TheProcessIsNotDumpableOnceItHoldsOne) {
  const std::string withoutPassword =
      "[OracleConnection]\nDriverName=TEST\nDatabase=DAZ0\nUser_Name=scott\n";
  struct Case {
    const char* label;
    std::function<void()> body;
    int dumpable;
  };
  const Case cases[] = {
      {"stored profile, logged in with a password",
       [&] {
         MakeStoredConnection({"Database=DAZ0", "User_Name=scott", "Password=TIGR"})
             ->SetConnected(true);
       },
       0},
      {"stored profile, the login refused",
       [&] {
         TestDriver().statuses["connect"] = 255;
         MakeStoredConnection({"Database=DAZ0", "User_Name=scott", "Password=TIGR"})
             ->SetConnected(true);
       },
       0},
      {"stored profile without a password",
       [&] {
         MakeStoredConnection({"Database=DAZ0", "User_Name=scott", "Password="})
             ->SetConnected(true);
       },
       1},
      {"a section with a password, the driver library missing",
       [&] {
         WriteFile(DriverFile(), "[TEST]\nLibraryName=/nonexistent/libnone.so\nVendorLib=x\n");
         MakeLoadingConnection()->SetConnected(true);
       },
       0},
      {"a section without a password",
       [&] {
         WriteFile(ConnectionFile(), withoutPassword);
         MakeLoadingConnection()->SetConnected(true);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestDriver().Reset();
    WriteFile(ConnectionFile(), kConnectionIni);
    WriteFile(DriverFile(), DriverIni());
    const ChildOutcome outcome = InChild(c.body);
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.dumpable, c.dumpable);
  }
}

// Where this machine writes core files beside the crashing process, a child
// without a password writes one, and a child that logged in with one does
// not.
TEST_F(ConnectionPassword, NoCoreFileWhileItHoldsOne) {
  if (!CoreFilesLandInTheFolder()) GTEST_SKIP() << "core files do not land in the folder here";
  const auto crash = [&](const std::string& password, const std::string& folder) {
    fs::create_directories(folder);
    return InChild(
        [&] {
          MakeStoredConnection({"Database=DAZ0", "User_Name=scott", "Password=" + password})
              ->SetConnected(true);
        },
        folder);
  };
  const ChildOutcome without = crash("", dir_.File("without"));
  ASSERT_TRUE(without.aborted);
  if (!without.coreDumped) GTEST_SKIP() << "no core file even without a password";
  const ChildOutcome with = crash("TIGR", dir_.File("with"));
  ASSERT_TRUE(with.aborted);
  EXPECT_FALSE(with.coreDumped);
  EXPECT_TRUE(fs::is_empty(dir_.File("with")));
}

}  // namespace

}  // namespace iv
