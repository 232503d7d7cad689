// Opening and closing SQLConnection1 against the scripted test driver: the
// order of the driver calls, what each failure leaves behind, the connection
// options, loading of the parameters, and what closing and destruction do.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <typeinfo>

#include "connection_fixture.h"
#include "core/ClassInfo.h"
#include "support/NotAFile.h"

namespace iv {

namespace {

using namespace connection_test;
using testfiles::NotAFile;
using testfiles::PutInPlace;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using namespace std::string_literals;

// A data set as the connection sees it; it logs what it is told into the
// driver's call log, so that both orders can be checked as one.
class LoggingClient final : public TSQLConnectionClient {
 public:
  // Attaches itself on construction, so the order in which clients are created in a test is the
  // order in which they join the connection.
  explicit LoggingClient(TSQLConnection& connection) : connection_(&connection) {
    connection.AttachClient(this);
  }
  // Leaves the connection as a data set does, so that a connection that
  // outlives the client never calls it.
  ~LoggingClient() {
    // The pointer is null once ConnectionDestroyed has been called; detaching then would touch a
    // destroyed connection.
    if (connection_) connection_->DetachClient(this);
  }
  // The connection knows the client by its address. A copy would never have been attached, yet its
  // destructor would try to detach it.
  LoggingClient(const LoggingClient&) = delete;
  LoggingClient& operator=(const LoggingClient&) = delete;

  // Set by the tests directly to play an open data set; the connection sees it through IsOpen.
  bool open = false;

  bool IsOpen() const override { return open; }
  // Logs the state before clearing it, so the log shows whether the client was still open when it
  // was told to close.
  void CloseAndFreeStatement() override {
    Log(std::string("client.closeAndFree open=") + (open ? "1" : "0"));
    open = false;
  }
  // Asks the connection for its state during the call, which proves that clients are told only
  // after it counts as connected.
  void ConnectionOpened() override {
    Log(std::string("client.opened connected=") + (connection_->Connected() ? "1" : "0"));
  }
  void ConnectionClosing() override { Log("client.closing"); }
  // Forgets the connection, which keeps the destructor of a client that lives longer from using
  // it.
  void ConnectionDestroyed() override {
    Log("client.destroyed");
    connection_ = nullptr;
  }

 private:
  static void Log(std::string line) { TestDriver().calls.push_back(std::move(line)); }
  TSQLConnection* connection_;
};

// ---- the successful opening ----

using Opening = ConnectionFixture;

// The whole call log of an opening is compared, so a missing, extra or moved step fails. The
// library's entry comes first, then the connection object, its options, the login, the metadata
// object with the schema name, the blob size, and last the clients.
TEST_F(Opening, RunsTheStepsInOrderWithEveryOptionInTableOrder) {
  // Entries in another order than the option table, to show the table's order counts.
  WriteFile(ConnectionFile(),
            "[OracleConnection]\n"
            "TEST TransIsolation=DirtyRead\n"
            "ServerCharSet=UTF8\n"
            "BlockingMode=False\n"
            "AutoCommit=true\n"
            "CommitRetain=no\n"
            "WaitOnLocks=TRUE\n"
            "RoleName=admin\n"
            "HostName=db1\n"
            "DriverName=TEST\n"
            "Database=DAZ0\n"
            "User_Name=scott\n"
            "Password=TIGR\n"
            "BlobSize=64\n"
            "ErrorResourceFile=errors.res\n");
  auto connection = MakeLoadingConnection();
  LoggingClient client(*connection);

  connection->SetConnected(true);

  // Texts become driver values on the way: True in any case gives 1, other words such as no give
  // 0, and DirtyRead gives 2. BlobSize is sent after the login, apart from the options that
  // precede connect.
  EXPECT_THAT(
      TakeCalls(),
      ElementsAre("entry vendor=libvendor.so errorResourceFile=errors.res", "getSQLConnection",
                  "setOption HostName=db1", "setOption RoleName=admin", "setOption WaitOnLocks=1",
                  "setOption CommitRetain=0", "setOption AutoCommit=1", "setOption BlockingMode=0",
                  "setOption ServerCharSet=UTF8", "setOption TransIsolation=2",
                  "connect database=DAZ0 user=scott password=TIGR", "getSQLMetaData",
                  "metaData.setOption SchemaName=scott", "setOption BlobSize=64",
                  "client.opened connected=1"));
  EXPECT_TRUE(connection->Connected());
  EXPECT_EQ(connection->GetState(), TSQLConnection::State::Open);
  EXPECT_TRUE(connection->ParamsLoaded());
  EXPECT_TRUE(connection->HoldsLibraryHandle());
  EXPECT_NE(connection->DriverConnection(), nullptr);
}

// What was set before is overwritten by the files: the driver name and parameters come from the
// connection's section, the library, vendor library and entry point from the driver's section.
TEST_F(Opening, LoadingReplacesParametersAndDriverSettings) {
  auto connection = MakeLoadingConnection();
  connection->SetLibraryName("dbexpora.dll");
  connection->Params().Assign({"DriverName=Oracle", "Database=stored"});

  connection->SetConnected(true);

  EXPECT_EQ(connection->DriverName(), "TEST");
  EXPECT_EQ(connection->LibraryName(), TestDriverPath());
  EXPECT_EQ(connection->VendorLib(), "libvendor.so");
  EXPECT_EQ(connection->GetDriverFunc(), "getSQLDriverTEST");
  // The full list is compared, so a line surviving from the old parameters, such as
  // Database=stored, would be noticed.
  EXPECT_EQ(connection->Params().Lines(),
            (std::vector<std::string>{"DriverName=TEST", "Database=DAZ0", "User_Name=scott",
                                      "Password=TIGR", "RowsetSize=20", "BlobSize=-1",
                                      "ErrorResourceFile=", "LocaleCode=0000",
                                      "TEST TransIsolation=ReadCommited"}));
}

// With a stored profile the settings on the component are enough. The connection file is gone and
// the registry value has the wrong type, so touching either would raise an error.
TEST_F(Opening, StoredProfileReadsNeitherFileNorTheDriverRegistryValue) {
  // Both would fail the opening if they were read.
  fs::remove(ConnectionFile());
  registry_.SetDBExpressValues({"\"Driver Registry File\"=dword:00000001"});
  auto connection = MakeStoredConnection(
      {"DriverName=Oracle", "Database=DAZ0", "USER_NAME=scott", "PASSWORD=TIGR", "BlobSize=-1"});

  connection->SetConnected(true);

  EXPECT_TRUE(connection->Connected());
  // The flag speaks of loading from the file, and stays false although the connection has
  // parameters and is open.
  EXPECT_FALSE(connection->ParamsLoaded());
  EXPECT_THAT(TakeCalls(), Contains("connect database=DAZ0 user=scott password=TIGR"));
}

// Shows the least an opening sends: absent options cause no calls, not calls with empty values.
TEST_F(Opening, WithoutOptionsOrUserSendsOnlyConnectAndBlobSize) {
  auto connection = MakeStoredConnection({"Database= DAZ0 "});

  connection->SetConnected(true);

  // Database is trimmed; no user gives no schema name; no BlobSize gives -1.
  EXPECT_THAT(TakeCalls(),
              ElementsAre("entry vendor=libvendor.so errorResourceFile=", "getSQLConnection",
                          "connect database=DAZ0 user= password=", "getSQLMetaData",
                          "setOption BlobSize=-1"));
}

// Of two lines with the same name in different case the first wins, so Database is first and not
// second.
TEST_F(Opening, LoginValuesTakeTheFirstLineOfEachNameInAnyCase) {
  auto connection =
      MakeStoredConnection({"database=first", "DATABASE=second", "user_name= a b ",
                            "User_Name=other", "password= p ", "ErrorResourceFile= err.res "});

  connection->SetConnected(true);

  const auto calls = TakeCalls();
  EXPECT_EQ(calls.front(), "entry vendor=libvendor.so errorResourceFile=err.res");
  // The account name and password go as they are; the schema name is trimmed.
  EXPECT_THAT(calls, Contains("connect database=first user= a b  password= p "));
  // Only the surrounding blanks of " a b " go; the inner one stays in the schema name.
  EXPECT_THAT(calls, Contains("metaData.setOption SchemaName=a b"));
}

// Blanks and tabs around both names must go before they are used, since neither the file nor the
// procedure would be found under the padded names.
TEST_F(Opening, TrimsTheLibraryAndEntryPointNames) {
  auto connection = MakeStoredConnection({"Database=DAZ0"});
  connection->SetLibraryName(std::string("  ") + TestDriverPath() + " ");
  connection->SetGetDriverFunc(" getSQLDriverTEST\t");

  connection->SetConnected(true);

  EXPECT_TRUE(connection->Connected());
}

// Setting Connected to true on an open connection must return before any step of the opening, the
// reading of files included.
TEST_F(Opening, SecondOpeningDoesNothingAndReadsNoFile) {
  auto connection = MakeLoadingConnection();
  connection->SetConnected(true);
  // Empties the log, so that the check at the end sees only the second call.
  TakeCalls();
  // Any reading of the files or of the driver registry value would now fail.
  fs::remove(ConnectionFile());
  // A folder under the file's name makes any attempt to read it fail.
  fs::create_directory(ConnectionFile());
  registry_.SetDBExpressValues({"\"Driver Registry File\"=dword:00000001"});

  connection->SetConnected(true);

  EXPECT_TRUE(connection->Connected());
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

// ---- connection options ----

struct OptionCase {
  const char* param;     // the parameter line
  const char* expected;  // the driver call, or null for none
};

// GoogleTest finds this overload by argument lookup and prints the parameter line for a failing
// case, where it would otherwise dump the bytes of the struct.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.param; }

class ConnectionOptions : public ConnectionFixture,
                          public ::testing::WithParamInterface<OptionCase> {};

// One option at a time is added to a minimal profile, so whatever option call remains in the log
// stems from that line.
TEST_P(ConnectionOptions, AreHandedByTheirRules) {
  auto connection = MakeStoredConnection({"Database=DAZ0", GetParam().param});

  connection->SetConnected(true);

  const auto calls = TakeCalls();
  // BlobSize=-1 is left out because an opening sends it whenever no size is given, as in these
  // cases.
  std::vector<std::string> options;
  for (const std::string& call : calls)
    if (call.starts_with("setOption ") && call != "setOption BlobSize=-1") options.push_back(call);
  // Null stands for a parameter that must cause no call at all, which is not the same as a call
  // with an empty value.
  if (GetParam().expected)
    EXPECT_THAT(options, ElementsAre(GetParam().expected));
  else
    EXPECT_THAT(options, IsEmpty());
}

// Values are trimmed, and one that is empty afterwards is not sent. A boolean is 1 for true in any
// letter case and 0 for any other word, so yes gives 0. The isolation names give 0 for
// ReadCommited, 1 for RepeatableRead and 2 for DirtyRead; an unknown name such as Serializable
// falls back to 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConnectionOptions,
    ::testing::Values(
        OptionCase{"HostName= db1 ", "setOption HostName=db1"}, OptionCase{"HostName=", nullptr},
        OptionCase{"RoleName=\tadmin", "setOption RoleName=admin"},
        OptionCase{"WaitOnLocks= true ", "setOption WaitOnLocks=1"},
        OptionCase{"WaitOnLocks=yes", "setOption WaitOnLocks=0"},
        OptionCase{"WaitOnLocks=", nullptr},
        OptionCase{"CommitRetain=True", "setOption CommitRetain=1"},
        OptionCase{"AutoCommit=false", "setOption AutoCommit=0"},
        OptionCase{"BlockingMode=TRUE", "setOption BlockingMode=1"},
        OptionCase{"ServerCharSet= UTF8 ", "setOption ServerCharSet=UTF8"},
        OptionCase{"ServerCharSet=  ", nullptr},
        OptionCase{"TEST TransIsolation=ReadCommited", "setOption TransIsolation=0"},
        OptionCase{"TEST TransIsolation=RepeatableRead", "setOption TransIsolation=1"},
        OptionCase{"TEST TransIsolation=REPEATABLEREAD", "setOption TransIsolation=1"},
        OptionCase{"TEST TransIsolation=dirtyRead", "setOption TransIsolation=2"},
        OptionCase{"TEST TransIsolation=Serializable", "setOption TransIsolation=0"},
        OptionCase{"test transisolation=DirtyRead", "setOption TransIsolation=2"},
        // The name is made of the driver name (TEST here).
        OptionCase{"Oracle TransIsolation=DirtyRead", nullptr}));

// Both isolation lines are present, and the DriverName property picks between them: with Oracle
// the DirtyRead line gives 2 and the TEST line is ignored. The library is still the test driver's,
// so the name affects the parameter and not what is loaded.
TEST_F(Opening, IsolationParameterIsNamedAfterTheDriver) {
  auto connection = MakeStoredConnection(
      {"Database=DAZ0", "TEST TransIsolation=RepeatableRead", "Oracle TransIsolation=DirtyRead"});
  connection->SetDriverName("Oracle");

  connection->SetConnected(true);

  const auto calls = TakeCalls();
  EXPECT_THAT(calls, Contains("setOption TransIsolation=2"));
  EXPECT_THAT(calls, Not(Contains("setOption TransIsolation=1")));
}

struct BlobSizeCase {
  const char* param;
  const char* expected;  // the driver call, or the error text
  bool fails;
};

// Names a failing case by its parameter line.
void PrintTo(const BlobSizeCase& c, std::ostream* os) { *os << c.param; }

class BlobSize : public ConnectionFixture, public ::testing::WithParamInterface<BlobSizeCase> {};

// Good values are checked by the driver call, bad ones by the error. Being read late, a bad value
// fails an opening whose login is already done.
TEST_P(BlobSize, IsReadAsAWholeNumberOrMinusOne) {
  auto connection = MakeStoredConnection({"Database=DAZ0", GetParam().param});
  if (!GetParam().fails) {
    connection->SetConnected(true);
    // No client is attached in this test, so the blob size is the last entry of the log.
    EXPECT_EQ(TakeCalls().back(), GetParam().expected);
    return;
  }
  try {
    connection->SetConnected(true);
    // Reached only if the opening succeeds. FAIL ends the test here, so the checks below run only
    // after the expected error.
    FAIL() << "no error raised";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), GetParam().expected);
  }
  EXPECT_FALSE(connection->Connected());
  // The driver's connection object existed when the error came, so it has to be released again.
  EXPECT_THAT(TakeCalls(), Contains("connection.release"));
}

// An empty or absent entry means -1, but text that is not wholly a number is an error: " 12x " is
// refused even though it starts with digits, and the message quotes it trimmed. This is stricter
// than the data set's MaxBlobSize, which turns such text into -1.
INSTANTIATE_TEST_SUITE_P(
    Values, BlobSize,
    ::testing::Values(BlobSizeCase{"BlobSize=-1", "setOption BlobSize=-1", false},
                      BlobSizeCase{"BlobSize= 100 ", "setOption BlobSize=100", false},
                      BlobSizeCase{"BlobSize=", "setOption BlobSize=-1", false},
                      BlobSizeCase{"Other=1", "setOption BlobSize=-1", false},
                      BlobSizeCase{"BlobSize= 12x ", "'12x' is not a valid integer value", true},
                      BlobSizeCase{"BlobSize=abc", "'abc' is not a valid integer value", true}));

// ---- what a failed opening leaves behind ----

struct Arranged {
  // The registry and the connection are references, so that an arrange step changes the objects
  // the test goes on to use; the paths are plain copies.
  const UserRegistry& registry;
  TSQLConnection& connection;
  std::string connectionFile;
  std::string driverFile;
};

struct FailureCase {
  const char* step;
  // Runs after the connection is made and before it is opened, and spoils exactly one thing, or
  // the few that the case needs.
  std::function<void(Arranged&)> arrange;
  std::string text;  // "{conn}" and "{drv}" stand for the two files' paths
  // Held as a pointer because type_info cannot be copied.
  const std::type_info* type;
  // The flags describe the state after the failure, not during the opening.
  bool holdsLibrary;
  bool paramsLoaded;
  bool connectionReleased;  // a connection object was had and released
};

// Names a failing case by the step that was made to fail.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.step; }

class FailedOpening : public ConnectionFixture,
                      public ::testing::WithParamInterface<FailureCase> {};

// Whatever step fails, the connection must end closed, without a driver connection, and with its
// settings fit for another attempt. The case says which error is raised and what may rightly
// remain.
TEST_P(FailedOpening, RaisesItsTextAndPutsTheConnectionBack) {
  const FailureCase& c = GetParam();
  auto connection = MakeLoadingConnection();
  Arranged setup{registry_, *connection, ConnectionFile(), DriverFile()};
  c.arrange(setup);
  // Read after the arrangement, because Stored turns the setting off; the failed opening must
  // leave it as it is at this point.
  const bool loadParamsOnConnect = connection->LoadParamsOnConnect();

  try {
    connection->SetConnected(true);
    FAIL() << "no error raised";
  } catch (const Exception& error) {
    std::string expected = c.text;
    // The paths are known only once the fixture has made its files, so the case texts carry
    // placeholders; 6 and 5 are the lengths of {conn} and {drv}.
    if (const auto at = expected.find("{conn}"); at != std::string::npos)
      expected.replace(at, 6, ConnectionFile());
    if (const auto at = expected.find("{drv}"); at != std::string::npos)
      expected.replace(at, 5, DriverFile());
    EXPECT_EQ(error.Message(), expected);
    // typeid compares the exact class, which a catch clause would not: an EFOpenError must not
    // pass where a plain EDatabaseError is expected.
    EXPECT_EQ(typeid(error), *c.type) << typeid(error).name();
  }

  EXPECT_FALSE(connection->Connected());
  EXPECT_EQ(connection->GetState(), TSQLConnection::State::Closed);
  EXPECT_EQ(connection->HoldsLibraryHandle(), c.holdsLibrary);
  EXPECT_EQ(connection->ParamsLoaded(), c.paramsLoaded);
  EXPECT_EQ(connection->LoadParamsOnConnect(), loadParamsOnConnect);
  EXPECT_EQ(connection->DriverConnection(), nullptr);
  const auto calls = TakeCalls();
  // When a connection object was obtained it is released before the driver object, which is the
  // last to go. Otherwise there must be no trace of such a release.
  if (c.connectionReleased) {
    EXPECT_THAT(calls, Contains("connection.release"));
    EXPECT_EQ(calls.back(), "driver.release");
  } else {
    EXPECT_THAT(calls, Not(Contains("connection.release")));
  }
  // Holds for every case, also for those that fail after a successful login, such as the missing
  // metadata object: there the connection object is released without a disconnect call.
  EXPECT_THAT(calls, Not(Contains("disconnect")));
}

// Turns the loading connection into one with a stored profile that would open, apart from what the
// given parameters or the lines after the call take away.
void Stored(Arranged& s, std::vector<std::string> params) {
  s.connection.SetLoadParamsOnConnect(false);
  s.connection.SetDriverName("TEST");
  s.connection.SetLibraryName(TestDriverPath());
  s.connection.SetVendorLib("libvendor.so");
  s.connection.SetGetDriverFunc("getSQLDriverTEST");
  s.connection.Params().Assign(std::move(params));
}

const std::type_info* const kDatabaseError = &typeid(EDatabaseError);

// The cases follow the order of the opening, and the flags change with it. While the connection
// file cannot be read, paramsLoaded is false; from a missing section on it is true, as the section
// counts as loaded even when empty. connectionReleased becomes true from the refused login on. The
// library handle stays held in one case only, the missing entry point. Stored profiles load no
// parameters, so paramsLoaded stays false for them.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailedOpening,
    ::testing::Values(
        FailureCase{"connection name missing",
                    [](Arranged& s) { s.connection.SetConnectionName(""); },
                    "Connection name missing", kDatabaseError, false, false, false},
        FailureCase{"no connection file", [](Arranged& s) { fs::remove(s.connectionFile); },
                    "Driver/Connection Registry File '{conn}' not found", kDatabaseError, false,
                    false, false},
        FailureCase{"a folder in place of the connection file",
                    [](Arranged& s) {
                      // The name must be free before a folder can take it.
                      fs::remove(s.connectionFile);
                      fs::create_directory(s.connectionFile);
                    },
                    "Cannot open file {conn}", &typeid(EFOpenError), false, false, false},
        FailureCase{"a named pipe in place of the connection file",
                    [](Arranged& s) { PutInPlace(s.connectionFile, NotAFile::Fifo); },
                    "Cannot open file {conn}", &typeid(EFOpenError), false, false, false},
        FailureCase{"/dev/zero in place of the connection file",
                    [](Arranged& s) { PutInPlace(s.connectionFile, NotAFile::DevZero); },
                    "Cannot open file {conn}", &typeid(EFOpenError), false, false, false},
        FailureCase{"a connection file past the bound",
                    [](Arranged& s) { PutInPlace(s.connectionFile, NotAFile::TooLarge); },
                    "Cannot open file {conn}", &typeid(EFOpenError), false, false, false},
        FailureCase{"a NUL inside Database",
                    [](Arranged& s) {
                      WriteFile(s.connectionFile,
                                "\xEF\xBB\xBF[OracleConnection]\nDriverName=TEST\n"
                                "Database=demo.db\0.junk\n"s);
                    },
                    "The entry 'Database' on line 3 of {conn} holds a NUL character",
                    &typeid(EReadError), false, false, false},
        FailureCase{"no connection section",
                    [](Arranged& s) { WriteFile(s.connectionFile, "[Other]\nDriverName=TEST\n"); },
                    "Missing DriverName property", kDatabaseError, false, true, false},
        FailureCase{
            "no DriverName entry",
            [](Arranged& s) { WriteFile(s.connectionFile, "[OracleConnection]\nDatabase=DAZ0\n"); },
            "Missing DriverName property", kDatabaseError, false, true, false},
        FailureCase{"no driver file", [](Arranged& s) { fs::remove(s.driverFile); },
                    "SQLConnection1: DLL/Shared Library Name not Set", kDatabaseError, false, true,
                    false},
        FailureCase{"no driver section",
                    [](Arranged& s) { WriteFile(s.driverFile, "[Other]\nLibraryName=x.so\n"); },
                    "SQLConnection1: DLL/Shared Library Name not Set", kDatabaseError, false, true,
                    false},
        FailureCase{
            "no VendorLib entry",
            [](Arranged& s) { WriteFile(s.driverFile, "[TEST]\nLibraryName=x.so\nVendorLib=\n"); },
            "SQLConnection1: DLL/Shared Library Name not Set", kDatabaseError, false, true, false},
        FailureCase{"a folder in place of the driver file",
                    [](Arranged& s) {
                      fs::remove(s.driverFile);
                      fs::create_directory(s.driverFile);
                    },
                    "Cannot open file {drv}", &typeid(EFOpenError), false, true, false},
        FailureCase{"a named pipe in place of the driver file",
                    [](Arranged& s) { PutInPlace(s.driverFile, NotAFile::Fifo); },
                    "Cannot open file {drv}", &typeid(EFOpenError), false, true, false},
        FailureCase{"/dev/zero in place of the driver file",
                    [](Arranged& s) { PutInPlace(s.driverFile, NotAFile::DevZero); },
                    "Cannot open file {drv}", &typeid(EFOpenError), false, true, false},
        FailureCase{"the driver registry value names /dev/zero",
                    [](Arranged& s) {
                      // The registry value takes the place of the usual driver file, so the
                      // message names /dev/zero and not the fixture's path.
                      s.registry.SetDBExpressValues(
                          {UserRegistry::Text("Driver Registry File", "/dev/zero")});
                    },
                    "Cannot open file /dev/zero", &typeid(EFOpenError), false, true, false},
        FailureCase{"a NUL inside LibraryName",
                    [](Arranged& s) {
                      WriteFile(s.driverFile, "[TEST]\nLibraryName=libx.so\0junk\n"
                                              "GetDriverFunc=getSQLDriverTEST\n"
                                              "VendorLib=libvendor.so\n"s);
                    },
                    "The entry 'LibraryName' on line 2 of {drv} holds a NUL character",
                    &typeid(EReadError), false, true, false},
        FailureCase{"driver registry value not text",
                    [](Arranged& s) {
                      // A number where a path is expected is an error, not a reason to fall back
                      // to the default file.
                      s.registry.SetDBExpressValues({"\"Driver Registry File\"=dword:00000001"});
                    },
                    "Invalid data type for 'Driver Registry File'", &typeid(ERegistryException),
                    false, true, false},
        FailureCase{"no Database",
                    [](Arranged& s) {
                      // DriverName is present, so the check for it passes and the missing Database
                      // is what stops the opening.
                      WriteFile(s.connectionFile, "[OracleConnection]\nDriverName=TEST\n");
                    },
                    "Missing Database property", kDatabaseError, false, true, false},
        FailureCase{"no Database and no connection name",
                    [](Arranged& s) {
                      // Database alone would give "Missing Database property"; with the connection
                      // name empty as well, the missing name is reported instead.
                      Stored(s, {"User_Name=scott"});
                      s.connection.SetConnectionName("");
                    },
                    "Connection name missing", kDatabaseError, false, false, false},
        FailureCase{"no driver name in the stored profile",
                    [](Arranged& s) {
                      // The database is given, so the empty driver name is the only thing missing.
                      Stored(s, {"Database=DAZ0"});
                      s.connection.SetDriverName("");
                    },
                    "Missing DriverName property", kDatabaseError, false, false, false},
        FailureCase{"driver library not loadable, named untrimmed",
                    [](Arranged& s) {
                      // Loading uses the trimmed name, but the message quotes the name as it was
                      // set, hence the two blanks after Load.
                      Stored(s, {"Database=DAZ0"});
                      s.connection.SetLibraryName(" /nonexistent/libnone.so ");
                    },
                    "Unable to Load  /nonexistent/libnone.so ", kDatabaseError, false, false,
                    false},
        FailureCase{"no entry point",
                    [](Arranged& s) {
                      // The library itself is real and loads; only the procedure is missing. This
                      // failure leaves the handle held, and the next test relies on that.
                      WriteFile(s.driverFile, std::string("[TEST]\nLibraryName=") +
                                                  TestDriverPath() +
                                                  "\nGetDriverFunc=getSQLDriverNONE\n"
                                                  "VendorLib=libvendor.so\n");
                    },
                    "Unable to Find Procedure getSQLDriverNONE", kDatabaseError, true, true, false},
        FailureCase{"entry point fails", [](Arranged&) { TestDriver().statuses["entry"] = 1; },
                    "Unable to Load libvendor.so", kDatabaseError, false, true, false},
        FailureCase{"no connection object",
                    [](Arranged&) { TestDriver().statuses["getSQLConnection"] = 11; },
                    "DBX Error: Invalid Username/Password", kDatabaseError, false, true, false},
        FailureCase{"login refused",
                    [](Arranged&) {
                      // With this status the message is the driver's own text. The cases with
                      // status 11 and 3 show the built-in "DBX Error" texts instead.
                      TestDriver().statuses["connect"] = 255;
                      TestDriver().errorMessage = "ORA-01017: invalid username/password";
                    },
                    "ORA-01017: invalid username/password", kDatabaseError, false, true, true},
        FailureCase{"no metadata object",
                    [](Arranged&) { TestDriver().statuses["getSQLMetaData"] = 3; },
                    "DBX Error: Invalid Handle", kDatabaseError, false, true, true},
        FailureCase{
            "BlobSize not a number",
            [](Arranged& s) {
              // "-1x" starts like the usual -1 but is not wholly a number, so it must not pass as
              // -1.
              WriteFile(s.connectionFile, std::string(kConnectionIni) + "[OracleConnection]\n" +
                                              "DriverName=TEST\nDatabase=DAZ0\n"
                                              "BlobSize=-1x\n");
            },
            "'-1x' is not a valid integer value", &typeid(EConvertError), false, true, true}));

// A plain test on the parameterized fixture: it has no parameter, so it must not call GetParam.
TEST_F(FailedOpening, HeldLibraryHandleIsUsedByTheNextAttempt) {
  auto connection = MakeStoredConnection({"Database=DAZ0"});
  // The library loads and only the entry point is missing, which leaves the handle in place for
  // the second attempt.
  connection->SetGetDriverFunc("getSQLDriverNONE");
  EXPECT_THROW(connection->SetConnected(true), EDatabaseError);
  ASSERT_TRUE(connection->HoldsLibraryHandle());

  // The library is not loaded again: a name that cannot be loaded is not tried.
  connection->SetLibraryName("/nonexistent/libnone.so");
  // With the right procedure name the held library is enough, so success proves that the
  // unloadable name was not used.
  connection->SetGetDriverFunc("getSQLDriverTEST");
  connection->SetConnected(true);

  EXPECT_TRUE(connection->Connected());
}

// A refused login keeps the loaded parameters, so the next attempt logs in with them although the
// file has changed. The driver name and its settings are looked up again. Only a connection that
// was open and then closed reads its section anew.
TEST_F(FailedOpening, RefusedLoginKeepsTheParametersLoadedForTheRetry) {
  auto connection = MakeLoadingConnection();
  connection->SetLibraryName("dbexpora.dll");
  TestDriver().statuses["connect"] = 255;
  TestDriver().errorMessage = "ORA-01017: invalid username/password";
  EXPECT_THROW(connection->SetConnected(true), EDatabaseError);
  EXPECT_TRUE(connection->ParamsLoaded());
  EXPECT_EQ(connection->LibraryName(), TestDriverPath());  // replaced before the failure stays
  TakeCalls();

  // The retry reads the driver name and the driver entries afresh, not the section.
  WriteFile(ConnectionFile(),
            "[OracleConnection]\nDriverName=TEST2\nDatabase=OTHER\nUser_Name=changed\n");
  // TEST2 uses the same test library but another vendor library, so the entry call shows which
  // driver section was read.
  WriteFile(DriverFile(), DriverIni() + "[TEST2]\nLibraryName=" + TestDriverPath() +
                              "\nGetDriverFunc=getSQLDriverTEST\nVendorLib=libvendor2.so\n");
  // Takes back the scripted refusal, so the retry can succeed.
  TestDriver().statuses.clear();
  connection->SetConnected(true);

  EXPECT_TRUE(connection->Connected());
  EXPECT_EQ(connection->DriverName(), "TEST2");
  auto calls = TakeCalls();
  EXPECT_EQ(calls.front(), "entry vendor=libvendor2.so errorResourceFile=");
  // Still DAZ0 and scott from the first loading, not OTHER and changed from the rewritten file.
  EXPECT_THAT(calls, Contains("connect database=DAZ0 user=scott password=TIGR"));

  // Once open and closed, the next opening reads the section again.
  connection->SetConnected(false);
  // Closing clears the flag, and that is what makes the next opening load the section again.
  EXPECT_FALSE(connection->ParamsLoaded());
  connection->SetConnected(true);
  // The new section has no password, and none may remain from the parameters loaded before.
  EXPECT_THAT(TakeCalls(), Contains("connect database=OTHER user=changed password="));
}

// The old parameters would have been enough to name a driver and a database. They must go all the
// same, so that a missing section cannot open a connection with leftover values.
TEST_F(FailedOpening, MissingSectionEmptiesTheParameters) {
  WriteFile(ConnectionFile(), "[Other]\nDriverName=TEST\nDatabase=DAZ0\n");
  auto connection = MakeLoadingConnection();
  connection->Params().Assign({"DriverName=TEST", "Database=DAZ0"});

  EXPECT_THROW(connection->SetConnected(true), EDatabaseError);

  EXPECT_THAT(connection->Params().Lines(), IsEmpty());
}

// ---- the two configuration paths ----

TEST_F(Opening, ConnectionPathIsFixedAtCreationWhileTheDriverPathIsReadAnew) {
  // Both registry values are changed after this line. The connection keeps the path it took when
  // it was created, while the driver path is looked up during the opening.
  auto connection = MakeLoadingConnection();
  EXPECT_EQ(connection->ConnectionConfigPath(), ConnectionFile());

  const std::string otherConnection = dir_.File("other/conn.ini");
  const std::string otherDrivers = dir_.File("other/drivers.ini");
  WriteFile(otherConnection, "[OracleConnection]\nDriverName=TEST\nDatabase=ELSEWHERE\n");
  WriteFile(otherDrivers, DriverIni("libother.so"));
  // Both values point to valid files, so the outcome tells which of them was followed and no error
  // hides it.
  registry_.SetDBExpressValues({UserRegistry::Text("Connection Registry File", otherConnection),
                                UserRegistry::Text("Driver Registry File", otherDrivers)});

  connection->SetConnected(true);

  EXPECT_EQ(connection->ConnectionConfigPath(), ConnectionFile());
  const auto calls = TakeCalls();
  // libother.so comes from the new driver file, while DAZ0 in the next check, not ELSEWHERE, comes
  // from the old connection file.
  EXPECT_EQ(calls.front(), "entry vendor=libother.so errorResourceFile=");
  EXPECT_THAT(calls, Contains("connect database=DAZ0 user=scott password=TIGR"));
}

// ---- closing, close-when-idle and destruction ----

using Closing = ConnectionFixture;

// Two clients, one open and one not, show that the steps run in rounds and not client by client.
TEST_F(Closing, TellsClientsThenReleasesInOrder) {
  auto connection = MakeLoadingConnection();
  LoggingClient first(*connection);
  LoggingClient second(*connection);
  connection->SetConnected(true);
  // Set after the opening; only the first client plays an open data set.
  first.open = true;
  TakeCalls();

  connection->SetConnected(false);

  // Both clients hear of the closing before either has to close. Then each frees its statement,
  // the one that is not open too, because a prepared statement can outlast an open data set. Only
  // after that does the driver side go, from the metadata object to the driver itself, so nothing
  // is released while something still depends on it.
  EXPECT_THAT(TakeCalls(),
              ElementsAre("client.closing", "client.closing", "client.closeAndFree open=1",
                          "client.closeAndFree open=0", "metaData.release", "disconnect",
                          "connection.release", "driver.release"));
  EXPECT_FALSE(connection->Connected());
  EXPECT_EQ(connection->GetState(), TSQLConnection::State::Closed);
  EXPECT_FALSE(connection->HoldsLibraryHandle());
  EXPECT_FALSE(connection->ParamsLoaded());
  // Closing does not detach the clients; they remain for the next opening.
  EXPECT_EQ(connection->ClientCount(), 2u);

  connection->SetConnected(false);  // closed already: nothing
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

// The three conditions that can keep a connection open, and whether it is expected to close under
// them.
struct IdleCase {
  const char* what;
  bool keepConnection;
  bool clientOpen;
  bool loading;
  bool closes;
};

void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.what; }

class CloseIfIdle : public ConnectionFixture, public ::testing::WithParamInterface<IdleCase> {};

// The connection is opened first and the conditions are set afterwards, so none of them can
// influence the opening itself.
TEST_P(CloseIfIdle, ClosesOnlyAnIdleConnection) {
  const IdleCase& c = GetParam();
  auto connection = MakeLoadingConnection();
  LoggingClient client(*connection);
  connection->SetConnected(true);
  connection->SetKeepConnection(c.keepConnection);
  client.open = c.clientOpen;
  // Puts an already open connection back into the loading state, in which it must not be closed
  // for being idle.
  if (c.loading) connection->BeginLoading();

  connection->CloseIfIdle();

  EXPECT_EQ(connection->Connected(), !c.closes);
}

// Each case after the first adds a single obstacle, which proves that any one of them alone keeps
// the connection open.
INSTANTIATE_TEST_SUITE_P(Conditions, CloseIfIdle,
                         ::testing::Values(IdleCase{"idle", false, false, false, true},
                                           IdleCase{"KeepConnection", true, false, false, false},
                                           IdleCase{"a data set open", false, true, false, false},
                                           IdleCase{"being loaded", false, false, true, false}));

// Called on a connection that was never opened, it must neither reach the driver nor load the
// parameters.
TEST_F(Closing, CloseIfIdleLeavesAClosedConnectionAlone) {
  auto connection = MakeLoadingConnection();
  connection->CloseIfIdle();
  EXPECT_THAT(TakeCalls(), IsEmpty());
  EXPECT_FALSE(connection->ParamsLoaded());
}

// The client lives longer than the connection here. It is told so during the destruction, and its
// own destructor then has nothing to detach from.
TEST_F(Closing, DestructionDetachesClientsThenDisconnects) {
  auto connection = MakeLoadingConnection();
  LoggingClient client(*connection);
  connection->SetConnected(true);
  client.open = true;
  TakeCalls();

  connection.reset();

  // Unlike an ordinary closing there is no client.closing. The client frees its statement and is
  // let go first, while the driver's objects still exist; then follows the same release order as
  // on closing.
  EXPECT_THAT(TakeCalls(),
              ElementsAre("client.closeAndFree open=1", "client.destroyed", "metaData.release",
                          "disconnect", "connection.release", "driver.release"));
}

// The library is not loaded without an opening, so destruction has nothing to release.
TEST_F(Closing, DestructionOfAClosedConnectionCallsNoDriver) {
  MakeLoadingConnection().reset();
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

// ---- the stored description ----

using StoredDescription = ConnectionFixture;

// Helpers for the stored form of a property: text is kept as a string value, a boolean as the
// identifier True or False.
StoredValue Text(std::string text) { return {StoredValue::Type::String, 0, std::move(text), {}}; }
StoredValue Flag(bool value) {
  return {StoredValue::Type::Identifier, 0, value ? "True" : "False", {}};
}

// Creates the connection through its class information and sets the properties by name, as the
// reading of a stored description does, then checks them through the ordinary getters.
TEST_F(StoredDescription, PublishedPropertiesSetTheSettings) {
  const ClassInfo& info = TSQLConnection::StaticClassInfo();
  ASSERT_TRUE(info.create);
  // Passed as owner to the created connection, so it must live as long as the connection is used.
  TComponent owner(nullptr);
  auto* connection = dynamic_cast<TSQLConnection*>(info.create(&owner));
  ASSERT_NE(connection, nullptr);
  // The ASSERT inside leaves only the lambda; the test itself goes on, and the name in the message
  // tells which property is missing.
  const auto set = [&](const char* name, const StoredValue& value) {
    const PropertyInfo* property = info.FindProperty(name);
    ASSERT_NE(property, nullptr) << name;
    property->set(*connection, value);
  };
  set("ConnectionName", Text("OracleConnection"));
  set("DriverName", Text("Oracle"));
  set("GetDriverFunc", Text("getSQLDriverORACLE"));
  set("KeepConnection", Flag(false));
  set("LibraryName", Text("dbexpora.dll"));
  set("LoadParamsOnConnect", Flag(true));
  set("LoginPrompt", Flag(false));
  set("Params.Strings",
      {StoredValue::Type::StringList, 0, {}, {"DriverName=Oracle", "Database=DAZ0"}});
  set("VendorLib", Text("oci.dll"));

  EXPECT_EQ(connection->ConnectionName(), "OracleConnection");
  EXPECT_EQ(connection->DriverName(), "Oracle");
  EXPECT_EQ(connection->GetDriverFunc(), "getSQLDriverORACLE");
  EXPECT_FALSE(connection->KeepConnection());
  EXPECT_EQ(connection->LibraryName(), "dbexpora.dll");
  EXPECT_TRUE(connection->LoadParamsOnConnect());
  EXPECT_FALSE(connection->LoginPrompt());
  EXPECT_THAT(connection->Params().Lines(), ElementsAre("DriverName=Oracle", "Database=DAZ0"));
  EXPECT_EQ(connection->VendorLib(), "oci.dll");
  // A boolean for a text property is refused with a read error and not turned into the text True.
  EXPECT_THROW(set("LibraryName", Flag(true)), EReadError);
}

// Connected may be read before the other settings of the description, so setting it while loading
// is only remembered.
TEST_F(StoredDescription, StoredConnectedOpensWhenLoaded) {
  auto connection = MakeLoadingConnection();
  connection->BeginLoading();
  TSQLConnection::StaticClassInfo().FindProperty("Connected")->set(*connection, Flag(true));
  EXPECT_FALSE(connection->Connected());  // not while the description is read

  // The end of loading carries out the remembered opening, now that the settings are complete.
  connection->Loaded();

  EXPECT_TRUE(connection->Connected());
}

// Loaded alone must not open anything; it acts only on a stored Connected.
TEST_F(StoredDescription, WithoutStoredConnectedLoadedOpensNothing) {
  auto connection = MakeLoadingConnection();
  connection->BeginLoading();
  connection->Loaded();
  EXPECT_FALSE(connection->Connected());
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

}  // namespace

}  // namespace iv
