// The scripted driver: driver, connection, metadata and command objects, and
// the two exported functions. Each call is logged and returns the status the
// test scripted for it; a failing call leaves its out pointers null.

#include "TestCursor.h"
#include "TestScript.h"

// Builds a chain of objects: the entry function makes a driver, the driver a connection, the
// connection metadata and commands, and a command a TestCursor over the scripted result. They hold
// no links to each other; what they share is the one control block behind Control(). The caller
// ends each object with release(), which logs and then deletes it. A cancel crosses threads, so it
// goes through ControlMutex() and CancelCame().
#define IV_EXPORT DBX_ENTRY_POINT

namespace testdriver {

// The first call creates the block, and the language makes that creation safe between threads. It
// does not cover the fields: cancel() and testDriverWaiting() take ControlMutex() for the flags
// they use.
TestDriverControl& Control() {
  // Never destroyed: objects released while the process exits still log.
  static auto& control = *new TestDriverControl;
  return control;
}

// Guards the flags of a cancel. Like the control block it is never destroyed, so it can still be
// locked while the process exits.
std::mutex& ControlMutex() {
  static auto& mutex = *new std::mutex;
  return mutex;
}

// Notified by cancel() once `cancelled` is set. A wake-up alone proves nothing, so a waiter has to
// test the flag under ControlMutex().
std::condition_variable& CancelCame() {
  static auto& condition = *new std::condition_variable;
  return condition;
}

namespace {

// The names end up in the log text. With no default case a compiler can warn when an enumerator is
// added; a value outside the list logs as "Unknown".
const char* OptionName(dbx::ConnectionOption option) {
  switch (option) {
    case dbx::ConnectionOption::HostName:
      return "HostName";
    case dbx::ConnectionOption::RoleName:
      return "RoleName";
    case dbx::ConnectionOption::WaitOnLocks:
      return "WaitOnLocks";
    case dbx::ConnectionOption::CommitRetain:
      return "CommitRetain";
    case dbx::ConnectionOption::AutoCommit:
      return "AutoCommit";
    case dbx::ConnectionOption::BlockingMode:
      return "BlockingMode";
    case dbx::ConnectionOption::ServerCharSet:
      return "ServerCharSet";
    case dbx::ConnectionOption::TransIsolation:
      return "TransIsolation";
    case dbx::ConnectionOption::BlobSize:
      return "BlobSize";
    case dbx::ConnectionOption::LockWaitStart:
      return "LockWaitStart";
  }
  return "Unknown";
}

// The cursor over the scripted result, or null when it has no columns.
dbx::ISQLCursor* ScriptedResult() {
  const TestDriverControl& control = Control();
  // No columns means a statement without a result set: the execute still succeeds, but its cursor
  // stays null.
  if (control.columns.empty()) return nullptr;
  // The cursor gets copies, so a script changed later does not affect a cursor already open.
  return new TestCursor(control.columns, control.rows);
}

// Keeps no state between calls: the SQL is only logged, and execute() does not ask for an earlier
// prepare(). Both ways of executing return the same scripted result.
class TestCommand final : public WithScriptedErrors<dbx::ISQLCommand> {
 public:
  TestCommand() : WithScriptedErrors("command.") {}

  void release() override {
    Record("command.release", "release");
    // Must come last, as the object is gone afterwards. The destructor is private, so outside code
    // can neither delete the object nor put it on the stack.
    delete this;
  }

  dbx::Status setOption(dbx::CommandOption option, std::int64_t value) override {
    const char* name = option == dbx::CommandOption::RowsetSize ? "RowsetSize" : "Unknown";
    return Record("command.setOption " + std::string(name) + "=" + std::to_string(value),
                  "command.setOption");
  }

  dbx::Status prepare(const char* sql) override {
    return Record("prepare " + Text(sql), "prepare");
  }

  dbx::Status execute(dbx::ISQLCursor** cursor) override {
    *cursor = nullptr;
    const dbx::Status status = Record("execute", "execute");
    if (status == dbx::kSuccess) *cursor = ScriptedResult();
    return status;
  }

  dbx::Status executeImmediate(const char* sql, dbx::ISQLCursor** cursor) override {
    *cursor = nullptr;
    const dbx::Status status = Record("executeImmediate " + Text(sql), "executeImmediate");
    if (status == dbx::kSuccess) *cursor = ScriptedResult();
    return status;
  }

  dbx::Status getRowsAffected(std::int64_t* rows) override {
    const dbx::Status status = Record("getRowsAffected", "getRowsAffected");
    // A success always reports 0 rows; a scripted failure leaves *rows as it was.
    if (status == dbx::kSuccess) *rows = 0;
    return status;
  }

 private:
  ~TestCommand() = default;
};

// Options are logged and not stored, so setting one changes nothing in later calls.
class TestMetaData final : public WithScriptedErrors<dbx::ISQLMetaData> {
 public:
  TestMetaData() : WithScriptedErrors("metaData.") {}

  void release() override {
    Record("metaData.release", "release");
    delete this;
  }

  dbx::Status setOption(dbx::MetaDataOption option, const char* value) override {
    const char* name = option == dbx::MetaDataOption::SchemaName ? "SchemaName" : "Unknown";
    return Record("metaData.setOption " + std::string(name) + "=" + Text(value),
                  "metaData.setOption");
  }

 private:
  ~TestMetaData() = default;
};

// Does not track whether it is connected: getSQLCommand() works before connect() and after
// disconnect(), unless the script gives it a failure.
class TestConnection final : public WithScriptedErrors<dbx::ISQLConnection> {
 public:
  TestConnection() : WithScriptedErrors("") {}

  void release() override {
    Record("connection.release", "release");
    delete this;
  }

  dbx::Status setOption(dbx::ConnectionOption option, std::int64_t value) override {
    return Record("setOption " + std::string(OptionName(option)) + "=" + std::to_string(value),
                  "setOption");
  }

  dbx::Status setStringOption(dbx::ConnectionOption option, const char* value) override {
    // Logs and takes its status under the same name as the numeric setOption(), so one scripted
    // "setOption" status applies to both.
    return Record("setOption " + std::string(OptionName(option)) + "=" + Text(value), "setOption");
  }

  dbx::Status connect(const char* database, const char* user, const char* password) override {
    return Record("connect database=" + Text(database) + " user=" + Text(user) +
                      " password=" + Text(password),
                  "connect");
  }

  dbx::Status disconnect() override { return Record("disconnect", "disconnect"); }

  dbx::Status getSQLMetaData(dbx::ISQLMetaData** metaData) override {
    *metaData = nullptr;
    const dbx::Status status = Record("getSQLMetaData", "getSQLMetaData");
    if (status == dbx::kSuccess) *metaData = new TestMetaData;
    return status;
  }

  dbx::Status getSQLCommand(dbx::ISQLCommand** command) override {
    *command = nullptr;
    const dbx::Status status = Record("getSQLCommand", "getSQLCommand");
    if (status == dbx::kSuccess) *command = new TestCommand;
    return status;
  }

  dbx::Status cancel() override {
    // The status is only what the caller gets back: the flag is set and waiters are woken even if
    // the script makes cancel fail.
    const dbx::Status status = Record("cancel", "cancel");
    {
      // Setting the flag under the mutex keeps a waiter from missing it between its test and its
      // sleep. The block ends before the notify, so the woken thread need not wait for this one to
      // unlock.
      const std::lock_guard<std::mutex> lock(ControlMutex());
      Control().cancelled = true;
    }
    CancelCame().notify_all();
    return status;
  }

 private:
  ~TestConnection() = default;
};

// The start of the chain. Unlike the other objects it derives straight from its interface, without
// WithScriptedErrors.
class TestSQLDriver final : public dbx::ISQLDriver {
 public:
  void release() override {
    Record("driver.release", "release");
    delete this;
  }

  dbx::Status getSQLConnection(dbx::ISQLConnection** connection) override {
    *connection = nullptr;
    const dbx::Status status = Record("getSQLConnection", "getSQLConnection");
    if (status == dbx::kSuccess) *connection = new TestConnection;
    return status;
  }

 private:
  ~TestSQLDriver() = default;
};

}  // namespace
}  // namespace testdriver

// Hands out the library's own block, not a copy, so what a test writes there is what the driver
// objects read on their next call.
IV_EXPORT TestDriverControl* testDriverControl() { return &testdriver::Control(); }

// Takes the mutex because it is asked from one thread while another may be blocked inside the
// driver.
IV_EXPORT bool testDriverWaiting() {
  const std::lock_guard<std::mutex> lock(testdriver::ControlMutex());
  return testdriver::Control().waiting;
}

// Loads no vendor library: a scripted "entry" status stands for one that
// cannot be loaded.
IV_EXPORT dbx::Status getSQLDriverTEST(const char* vendorLib, const char* errorResourceFile,
                                       dbx::ISQLDriver** driver) {
  using testdriver::Text;
  *driver = nullptr;
  const dbx::Status status = testdriver::Record(
      "entry vendor=" + Text(vendorLib) + " errorResourceFile=" + Text(errorResourceFile), "entry");
  // With a scripted failure no driver is made and *driver stays null.
  if (status == dbx::kSuccess) *driver = new testdriver::TestSQLDriver;
  return status;
}
