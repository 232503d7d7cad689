// Failures of the query command's steps on the data set: the text of each,
// which driver object it is asked of, and the state the data set is left in:
// closed, so that the next try runs again, or open, so that every later
// execute is refused before anything reaches the driver.

#include <gtest/gtest.h>

#include <functional>

#include "DatasetFixture.h"

namespace iv {

namespace {

using dbx::ColumnKind;

// Breaks one step of the query command per row and checks the error text, the driver object asked
// for it, and whether the data set is left open. Start picks the entry point: Exec and ExecDirect
// run the statement once before opening, Open goes straight to opening. Each test sets up a
// working script, lets the row spoil it, runs the steps, then restores the script and tries again.
// That second try shows what the state means: a closed data set starts over and succeeds, an open
// one refuses to execute.
enum class Start { Exec, ExecDirect, Open };

struct FailureCase {
  const char* name;
  Start start;
  // Applied on top of the working script, so a row changes only what its step needs to fail.
  std::function<void(TestDriverControl&)> spoil;
  std::string text;
  // False for failures up to the describing of the columns, true from the first fetch on.
  bool openAfter;
  // The object whose message gives the text ("command.", "cursor.", "" for
  // the connection); null when no message is asked for.
  const char* messageFrom = nullptr;
};

class DataSetFailureTest : public DataSetFixture,
                           public ::testing::WithParamInterface<FailureCase> {
 protected:
  // The reset also clears the recorded calls and the spoiled statuses. The one cell, 12.50 with
  // scale 2, reads back as "12.5".
  static void GoodScript() {
    Driver().Reset();
    Result({{"ISSUE_DATA", ColumnKind::FmtBcd, 10, 2}}, {{"12.50"}});
  }

  // The query command's data set steps from `start` on: execute, open, show.
  std::string Run(Start start) {
    // ExecSQL leaves the data set closed and fetches no row, so a spoiled "next" or "getValue"
    // passes here and shows up only in the steps below.
    if (start != Start::Open) dataSet->ExecSQL(start == Start::ExecDirect);
    dataSet->Open();
    // Values are read when asked for, so a failing getValue is raised here, with the data set
    // already open.
    return dataSet->FieldByName("ISSUE_DATA").AsString();
  }
};

TEST_P(DataSetFailureTest, RaisesItsTextAndLeavesTheStateOfItsStep) {
  const FailureCase& c = GetParam();
  GoodScript();
  // Has to follow GoodScript, whose reset would undo it.
  c.spoil(Driver());
  EXPECT_EQ(ErrorOf([&] { Run(c.start); }), c.text);
  if (c.messageFrom != nullptr) {
    // Called compares whole lines, so with the empty prefix a call on the command or the cursor
    // does not count as one on the connection.
    EXPECT_TRUE(Called(std::string(c.messageFrom) + "getErrorMessageLen"));
  }
  EXPECT_EQ(dataSet->Active(), c.openAfter);

  GoodScript();
  if (c.openAfter) {
    EXPECT_EQ(ErrorOf([&] { Run(Start::Exec); }),
              "SQLDataSet1: Cannot perform this operation on an open dataset");
    // The streamed front() is evaluated only when the check fails, that is when the list has an
    // element.
    EXPECT_TRUE(Calls().empty()) << Calls().front();
  } else {
    // After an early failure neither the statement nor the fields may remain, or the next try
    // would build on a half-finished one.
    EXPECT_FALSE(dataSet->Prepared());
    EXPECT_EQ(dataSet->FieldCount(), 0);
    EXPECT_EQ(Run(Start::Exec), "12.5");  // the next try starts again and succeeds
  }
}

// The connection, command and cursor share this one message, so the text alone does not tell which
// was asked; messageFrom does.
void Status(TestDriverControl& d, const char* call, dbx::Status status, std::string message) {
  d.statuses[call] = status;
  d.errorMessage = std::move(message);
}

// The rows follow the order of the steps, from login to reading the value. Errors of the data set
// itself carry its name in front, while driver and status texts do not. The last row puts twelve
// digits into a column of precision 10.
INSTANTIATE_TEST_SUITE_P(
    Steps, DataSetFailureTest,
    ::testing::Values(
        FailureCase{"LoginRefused", Start::Exec,
                    [](auto& d) { Status(d, "connect", 255, "ORA-01017: invalid login"); },
                    "ORA-01017: invalid login", false, ""},
        FailureCase{"NoStatementObject", Start::Exec,
                    [](auto& d) { Status(d, "getSQLCommand", dbx::kInvalidHandle, ""); },
                    "DBX Error: Invalid Handle", false},
        FailureCase{
            "ExecPrepareRefused", Start::Exec,
            [](auto& d) { Status(d, "prepare", 255, "ORA-00942: table or view does not exist"); },
            "ORA-00942: table or view does not exist", false, "command."},
        FailureCase{"ExecRunFailsWithoutMessage", Start::Exec,
                    [](auto& d) {
                      Status(d, "execute", 255, "");
                      // With length 0 the command is still asked, but the fixed mapping text is
                      // raised.
                      d.errorMessageLength = 0;
                    },
                    "SQL Error: Error mapping failed", false, "command."},
        FailureCase{"ExecDirectRefused", Start::ExecDirect,
                    [](auto& d) { Status(d, "executeImmediate", 255, "ORA-00942: no table"); },
                    "ORA-00942: no table", false, "command."},
        FailureCase{"OpenPrepareRefused", Start::Open,
                    [](auto& d) { Status(d, "prepare", 1001, "ORA-01031: insufficient"); },
                    "ORA-01031: insufficient", false, "command."},
        FailureCase{"OpenWithoutResultSet", Start::Open, [](auto& d) { d.columns.clear(); },
                    "SQLDataSet1: Cursor not returned from Query", false},
        FailureCase{"DescribingFails", Start::Open,
                    [](auto& d) { Status(d, "getColumnCount", 300, "ORA-03113: end-of-file"); },
                    "ORA-03113: end-of-file", false, "cursor."},
        FailureCase{"UnknownColumnKind", Start::Open,
                    [](auto& d) { d.columns[0].kind = static_cast<ColumnKind>(999); },
                    "DBX Error: Invalid Field Type", false},
        FailureCase{"FirstFetchFails", Start::Exec,
                    [](auto& d) { Status(d, "next", 300, "ORA-03113: end-of-file"); },
                    "ORA-03113: end-of-file", true, "cursor."},
        FailureCase{"FirstFetchFrameworkStatus", Start::Open,
                    [](auto& d) { Status(d, "next", dbx::kInvalidTime, ""); },
                    "DBX Error: Invalid Time", true},
        FailureCase{"NoSuchColumn", Start::Exec, [](auto& d) { d.columns[0].name = "OTHER"; },
                    "SQLDataSet1: Field 'ISSUE_DATA' not found", true},
        FailureCase{"ValueNotDelivered", Start::Exec,
                    [](auto& d) { Status(d, "getValue", 255, "ORA-01405: fetched null"); },
                    "ORA-01405: fetched null", true, "cursor."},
        FailureCase{"LentValueNotDelivered", Start::Exec,
                    [](auto& d) {
                      // Replaces the column but keeps its name, so the field is still found and
                      // the failure comes from getValue.
                      d.columns[0] = {"ISSUE_DATA", ColumnKind::String, 20};
                      d.lendsBytes = true;
                      Status(d, "getValue", 255, "ORA-01405: fetched null");
                    },
                    "ORA-01405: fetched null", true, "cursor."},
        FailureCase{"BcdOverflow", Start::Exec, [](auto& d) { d.rows[0][0] = "12345678901.5"; },
                    "BCD overflow", true}),
    kCaseName);

}  // namespace

}  // namespace iv
