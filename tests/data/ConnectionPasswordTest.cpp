// A connection that holds a password makes no core file: from the moment
// the password is in the process (a login with it, or a connection section
// that holds one), the process is not dumpable, whether the login succeeds
// or fails. Each case runs in a child process of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ConnectionFixture.h"
#include "support/InChild.h"

namespace iv {

namespace {

using namespace connection_test;
using ::testing::Contains;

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

// Open, the connection keeps the password sealed: its line holds the name
// alone, and the password serves as before. A driver's text that holds it
// is masked; closed and opened again with the same parameters, the
// connection logs in with it.
TEST_F(ConnectionPassword, OnceOpenTheParametersKeepThePasswordSealed) {
  auto connection =
      MakeStoredConnection({"Database=DAZ0", "User_Name=scott", "Password=TIGR-sealed"});
  connection->SetConnected(true);
  ASSERT_TRUE(connection->Connected());
  EXPECT_EQ(connection->Params().Lines(),
            (std::vector<std::string>{"Database=DAZ0", "User_Name=scott", "Password="}));
  EXPECT_EQ(connection->ParamValue("Password"), "TIGR-sealed");
  TestDriver().errorMessage = "login TIGR-sealed refused";
  EXPECT_THROW(
      {
        try {
          connection->CheckStatus(dbx::kDriverError);
        } catch (const EDatabaseError& e) {
          EXPECT_EQ(e.Message(), "login *** refused");
          throw;
        }
      },
      EDatabaseError);

  connection->SetConnected(false);
  TakeCalls();
  connection->SetConnected(true);
  EXPECT_THAT(TakeCalls(), Contains("connect database=DAZ0 user=scott password=TIGR-sealed"));
  // A value put in its place ends the seal.
  connection->Params().Put("Password", "new");
  EXPECT_EQ(connection->Params().Lines().back(), "Password=new");
  EXPECT_EQ(connection->ParamValue("Password"), "new");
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
