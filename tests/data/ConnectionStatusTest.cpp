// The status check: fixed texts of the framework's statuses, and the driver's
// own text for 255 and above, as a failing connect step shows them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>

#include "ConnectionFixture.h"

namespace iv {

namespace {

using namespace connection_test;
using ::testing::Contains;
using ::testing::Not;

// Makes a connect step fail through the shared test driver and checks the text raised, the last
// error text the connection keeps, and whether the driver was asked for a message. Each row of the
// two tables scripts the driver, and StatusCheck runs it on one connection, after a first failure
// where the row needs an earlier text. The StatusSource tests cover a connection object that could
// not be obtained, a message source passed to CheckStatus, and the masking of the password. The
// driver's script outlives a connect, so it is reset or replaced between two attempts on one
// connection.
struct StatusCase {
  const char* what;
  dbx::Status status;
  std::string expected;
  std::string message = {};                   // what the driver's message holds
  std::optional<std::int32_t> length = {};    // what the driver reports as its length
  dbx::Status lengthStatus = dbx::kSuccess;   // of getErrorMessageLen
  dbx::Status messageStatus = dbx::kSuccess;  // of getErrorMessage
  // Null skips the first failure, so the connection meets the case with no driver text left from
  // before.
  const char* earlier = nullptr;              // last error text left by an earlier failure
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StatusCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.what; }

class StatusCheck : public ConnectionFixture, public ::testing::WithParamInterface<StatusCase> {
 protected:
  // A failing login with the driver's message `message`.
  std::string FailConnect(const std::string& message) {
    // This status stays set in the driver after the call, so the caller resets the driver before
    // scripting its own case.
    TestDriver().statuses["connect"] = 255;
    TestDriver().errorMessage = message;
    return ErrorText([&] { connection_->SetConnected(true); });
  }

  // One connection serves both the earlier failure and the case itself, which is how the last
  // error text carries over. Each test gets a new fixture, so no text passes from one row to the
  // next.
  std::unique_ptr<TSQLConnection> connection_ = MakeStoredConnection({"Database=DAZ0"});
};

TEST_P(StatusCheck, GivesTheTextOfTheStatus) {
  const StatusCase& c = GetParam();
  if (c.earlier) {
    // Asserted rather than expected: if the earlier text did not arrive, the fallback checked
    // below would prove nothing.
    ASSERT_EQ(FailConnect(c.earlier), c.earlier);
    ASSERT_EQ(connection_->LastErrorText(), c.earlier);
  }
  const std::string lastBefore = connection_->LastErrorText();
  // Drops the script and the recorded calls of the earlier failure but leaves the connection
  // alone, so its last error text survives and the calls seen below belong to this attempt.
  TestDriver().Reset();
  TestDriver().statuses["getErrorMessageLen"] = c.lengthStatus;
  TestDriver().statuses["getErrorMessage"] = c.messageStatus;

  TestDriver().statuses["connect"] = c.status;
  TestDriver().errorMessage = c.message;
  TestDriver().errorMessageLength = c.length;
  try {
    connection_->SetConnected(true);
    // FAIL returns from the test, so the checks after the catch run only when an error was caught.
    FAIL() << "no error raised";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Message(), c.expected);  // never with the component's name
  }

  const auto calls = TestDriver().calls;
  // The border lies between 254 and 255: 254 gives a fixed text without a message call, while 255
  // and 1000 ask the driver. The text raised then also becomes the last error text, even when it
  // is the mapping failure.
  if (c.status >= 255) {
    EXPECT_THAT(calls, Contains("getErrorMessageLen"));
    EXPECT_EQ(connection_->LastErrorText(), c.expected);
  } else {
    EXPECT_THAT(calls, Not(Contains("getErrorMessageLen")));
    // A framework status leaves the last error text as it was; it neither stores its own text nor
    // clears the old one.
    EXPECT_EQ(connection_->LastErrorText(), lastBefore);
  }
  EXPECT_FALSE(connection_->Connected());
}

// The text doubles as the label. The driver's message stays empty, so the expected text can come
// only from the connection's own table.
StatusCase Fixed(dbx::Status status, const char* text) { return {text, status, text}; }

// Statuses 1 to 16 and 18 have texts of their own. The gap at 17, the first and last values of 19
// to 254, and a negative status share one fallback text.
INSTANTIATE_TEST_SUITE_P(
    Framework, StatusCheck,
    ::testing::Values(
        Fixed(1, "DBX Error: Insufficient Memory for Operation"),
        Fixed(2, "DBX Error: Invalid Field Type"), Fixed(3, "DBX Error: Invalid Handle"),
        Fixed(4, "DBX Error: Invalid Time"), Fixed(5, "DBX Error: Operation Not Supported"),
        Fixed(6, "DBX Error: Invalid Translation"), Fixed(7, "DBX Error: Invalid Parameter"),
        Fixed(8, "DBX Error: Argument out of Range"), Fixed(9, "DBX Error: Parameter Not Set"),
        Fixed(10, "DBX Error: Result set at EOF"),
        Fixed(11, "DBX Error: Invalid Username/Password"),
        Fixed(12, "DBX Error: Invalid Precision"), Fixed(13, "DBX Error: Invalid Length"),
        Fixed(14, "DBX Error: Invalid Transaction Isolation Level"),
        Fixed(15, "DBX Error: Invalid Transaction ID"),
        Fixed(16, "DBX Error: Duplicate Transaction ID"),
        Fixed(18, "DBX Error: Local Transaction already active"),
        StatusCase{"17", 17, "DBX Error: No Mapping for Error Code Found"},
        StatusCase{"19", 19, "DBX Error: No Mapping for Error Code Found"},
        StatusCase{"254", 254, "DBX Error: No Mapping for Error Code Found"},
        StatusCase{"negative", -1, "DBX Error: No Mapping for Error Code Found"}));

// A length of 0 or -1 gives the mapping failure, and the row with length 0 shows that an earlier
// text is not used then. A failing length or message call, or a message that starts with NUL,
// falls back to the earlier text. The explicit sizes 7 and 4 keep the bytes behind the NUL in the
// std::string, which a plain literal would lose.
INSTANTIATE_TEST_SUITE_P(
    Driver, StatusCheck,
    ::testing::Values(
        StatusCase{"message", 255, "ORA-01017: invalid username/password",
                   "ORA-01017: invalid username/password"},
        StatusCase{"above 255", 1000, "driver text", "driver text"},
        StatusCase{"message cut at its NUL", 255, "abc", std::string("abc\0def", 7)},
        StatusCase{"length 0", 255, "SQL Error: Error mapping failed", "", 0},
        StatusCase{"length 0 with a last error", 255, "SQL Error: Error mapping failed", "x", 0,
                   dbx::kSuccess, dbx::kSuccess, "earlier"},
        StatusCase{"negative length", 255, "SQL Error: Error mapping failed", "text", -1},
        StatusCase{"failing length call", 255, "SQL Error: Error mapping failed", "text", {}, 1},
        StatusCase{"failing length call with a last error",
                   255,
                   "earlier",
                   "text",
                   {},
                   1,
                   dbx::kSuccess,
                   "earlier"},
        StatusCase{"failing message call",
                   255,
                   "SQL Error: Error mapping failed",
                   "text",
                   {},
                   dbx::kSuccess,
                   1},
        StatusCase{"failing message call with a last error",
                   255,
                   "earlier",
                   "text",
                   {},
                   dbx::kSuccess,
                   1,
                   "earlier"},
        StatusCase{"empty message falls back to the last error",
                   255,
                   "earlier",
                   std::string("\0abc", 4),
                   {},
                   dbx::kSuccess,
                   dbx::kSuccess,
                   "earlier"}));

using StatusSource = ConnectionFixture;

// Three attempts on one connection: no object and no earlier text, then a failed login that leaves
// "earlier", then no object again, which shows "earlier".
TEST_F(StatusSource, WithoutAConnectionObjectTheLastErrorTextStands) {
  auto connection = MakeStoredConnection({"Database=DAZ0"});
  TestDriver().statuses["getSQLConnection"] = 255;
  EXPECT_EQ(ErrorText([&] { connection->SetConnected(true); }), "SQL Error: Error mapping failed");

  // Assigning the whole map also removes the getSQLConnection failure, so this attempt gets as far
  // as the login.
  TestDriver().statuses = {{"connect", 255}};
  TestDriver().errorMessage = "earlier";
  EXPECT_EQ(ErrorText([&] { connection->SetConnected(true); }), "earlier");

  // The driver forgets its message here, so the "earlier" expected next can come only from the
  // connection.
  TestDriver().Reset();
  TestDriver().statuses["getSQLConnection"] = 255;
  EXPECT_EQ(ErrorText([&] { connection->SetConnected(true); }), "earlier");
  EXPECT_THAT(TestDriver().calls, Not(Contains("getErrorMessageLen")));
}

// An object other than the connection that reports its own message.
class MessageSource final : public dbx::IErrorSource {
 public:
  // The length leaves out the terminating NUL: 39 for this text, while the copy below writes 40
  // bytes. A caller has to provide one byte more than the length it was told.
  dbx::Status getErrorMessageLen(std::int32_t* length) override {
    *length = static_cast<std::int32_t>(std::strlen(kText));
    return dbx::kSuccess;
  }
  dbx::Status getErrorMessage(char* buffer) override {
    std::strcpy(buffer, kText);
    return dbx::kSuccess;
  }
  static constexpr const char* kText = "ORA-00942: table or view does not exist";
};

TEST_F(StatusSource, AGivenSourceIsAskedInPlaceOfTheConnection) {
  auto connection = MakeStoredConnection({"Database=DAZ0"});
  connection->SetConnected(true);
  MessageSource source;
  // Discards the calls of the login, so that the check below sees those of CheckStatus alone.
  TakeCalls();

  EXPECT_EQ(ErrorText([&] { connection->CheckStatus(255, &source); }), MessageSource::kText);
  EXPECT_EQ(connection->LastErrorText(), MessageSource::kText);
  // The unprefixed call is the connection's own. MessageSource records nothing in the driver's
  // log, so its absence shows that the connection was not asked.
  EXPECT_THAT(TakeCalls(), Not(Contains("getErrorMessageLen")));
  EXPECT_NO_THROW(connection->CheckStatus(dbx::kSuccess, &source));
}

// A driver text that echoes the password (a driver manager quoting the
// whole connection string it was handed, say) shows "***" where it stands as
// a whole value, in the box and as the last error text, whether the password
// came with the stored profile or from the connection section, at the login
// or later.
TEST_F(StatusSource, TheDriversTextNeverHoldsThePassword) {
  struct Case {
    const char* label;
    std::string password;
    std::string message;
    std::string shown;
  };
  // In the braced row the password's closing brace is doubled, so Se;cr}et appears as {Se;cr}}et}
  // and the mask has to match that form, leaving the outer braces. An empty password must mask
  // nothing.
  const Case cases[] = {
      {"plain", "Simple123", "login simple/Simple123 refused", "login simple/*** refused"},
      {"braced, as a driver manager echoes it", "Se;cr}et",
       "Can't open lib 'PgU;UID=ann;PWD={Se;cr}}et}' : file not found",
       "Can't open lib 'PgU;UID=ann;PWD={***}' : file not found"},
      {"unbraced, as a driver manager unquotes it", "Se;cr}et",
       "Can't open lib 'PgU;UID=ann;PWD=Se;cr}et' : file not found",
       "Can't open lib 'PgU;UID=ann;PWD=***' : file not found"},
      {"more than once", "TIGR", "TIGR? TIGR!", "***? ***!"},
      {"no password", "", "password authentication failed", "password authentication failed"},
      // A password that the text merely holds inside its words leaves it intact.
      {"inside words", "a", "password authentication failed for user \"ann\"",
       "password authentication failed for user \"ann\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new connection for each row keeps the last error text of the previous one out of the
    // check.
    auto connection =
        MakeStoredConnection({"Database=DAZ0", "User_Name=ann", "Password=" + c.password});
    TestDriver().Reset();
    TestDriver().statuses["connect"] = 255;
    TestDriver().errorMessage = c.message;
    EXPECT_EQ(ErrorText([&] { connection->SetConnected(true); }), c.shown);
    // The stored text is masked as well, since a later failure without a message of its own would
    // show it again.
    EXPECT_EQ(connection->LastErrorText(), c.shown);
  }

  // The section's password (kConnectionIni: TIGR), in a statement's failure.
  TestDriver().Reset();
  auto connection = MakeLoadingConnection();
  // This login succeeds because the reset above removed the connect status 255 left by the last
  // row.
  connection->SetConnected(true);
  class Echo final : public dbx::IErrorSource {
   public:
    dbx::Status getErrorMessageLen(std::int32_t* length) override {
      *length = static_cast<std::int32_t>(std::strlen(text_));
      return dbx::kSuccess;
    }
    dbx::Status getErrorMessage(char* buffer) override {
      std::strcpy(buffer, text_);
      return dbx::kSuccess;
    }
    // A local class cannot have static data members, so the text is an ordinary member here,
    // unlike in MessageSource.
    const char* text_ = "scott/TIGR@DAZ0: table or view does not exist";
  } echo;
  EXPECT_EQ(ErrorText([&] { connection->CheckStatus(255, &echo); }),
            "scott/***@DAZ0: table or view does not exist");
}

}  // namespace

}  // namespace iv
