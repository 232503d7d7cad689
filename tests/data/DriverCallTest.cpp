// Every call into the driver that may wait on a server goes through the call
// waiter (value reads too: a long value may come in parts), with the connection's cancel() as its
// way to end early: a waiter that brackets each call in the driver's log shows which calls it saw.

#include <set>

#include "DatasetFixture.h"
#include "core/BlockingCall.h"

namespace iv {
namespace {

// Logs "[" and "]" around each call, and runs its cancel once the call has
// ended (a cancel with nothing under way does nothing).
class BracketingWaiter final : public TCallWaiter {
 public:
  void Wait(const std::function<void()>& call, const std::function<void()>& cancel) override {
    TestDriver().calls.push_back("[");
    call();
    TestDriver().calls.push_back("]");
    cancel();
  }
};

class DriverCallTest : public DataSetFixture {
 protected:
  void SetUp() override { SetCallWaiter(&waiter_); }
  void TearDown() override { SetCallWaiter(nullptr); }

  // The calls that talk to the server but were logged outside a bracket.
  static std::vector<std::string> Unwaited() {
    static const std::set<std::string, std::less<>> waiting = {
        "execute", "cursor.next", "cursor.release", "command.release", "disconnect"};
    std::vector<std::string> unwaited;
    bool inside = false;
    for (const std::string& call : Calls()) {
      if (call == "[" || call == "]") {
        inside = call == "[";
      } else if (!inside && (waiting.contains(call) || call.starts_with("connect ") ||
                             call.starts_with("prepare ") || call.starts_with("getValue ") ||
                             call.starts_with("executeImmediate "))) {
        unwaited.push_back(call);
      }
    }
    return unwaited;
  }

  BracketingWaiter waiter_;
};

TEST_F(DriverCallTest, EachCallThatMayWaitOnTheServerGoesThroughTheWaiterWithItsCancel) {
  Result({{"ISSUE_DATA", dbx::ColumnKind::String}}, {{"one"}, {"two"}});
  connection->SetConnected(true);
  dataSet->ExecSQL();
  dataSet->ExecSQL(true);
  dataSet->Open();
  EXPECT_EQ(dataSet->FieldByName("ISSUE_DATA").AsString(), "one");
  dataSet->Close();
  connection->SetConnected(false);

  EXPECT_EQ(Unwaited(), std::vector<std::string>{});
  for (const char* call :
       {"connect database=testdb user=scott password=TIGR", "prepare select * from zorud21",
        "execute", "executeImmediate select * from zorud21", "cursor.next", "getValue ISSUE_DATA",
        "cursor.release", "command.release", "disconnect"})
    EXPECT_TRUE(Called(call)) << call << " was not made";
  // Each waited call came with the connection's cancel.
  EXPECT_EQ(Count("cancel"), Count("["));
}

TEST_F(DriverCallTest, AFailedCallsCursorAndStatementAreReleasedThroughTheWaiterToo) {
  Result({{"ISSUE_DATA", dbx::ColumnKind::String}}, {{"one"}});
  Driver().statuses["next"] = dbx::kDriverError + 1;
  Driver().errorMessage = "lost";
  connection->SetConnected(true);
  EXPECT_THROW(dataSet->Open(), EDatabaseError);
  DestroyWindow();
  EXPECT_TRUE(Called("cursor.release"));
  EXPECT_TRUE(Called("command.release"));
  EXPECT_EQ(Unwaited(), std::vector<std::string>{});
}

}  // namespace
}  // namespace iv
