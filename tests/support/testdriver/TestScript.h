#pragma once
// What every object of the test driver shares: the one control block, the
// call log, and the scripted error message.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "TestDriverControl.h"

namespace testdriver {

TestDriverControl& Control();

// Calls come from the thread that waits for them and cancel() from another:
// the log and the blocking call are kept under this lock.
std::mutex& ControlMutex();
std::condition_variable& CancelCame();

// Appends `line` to the call log and returns the status scripted for
// `statusName`; the scripted blocking call waits for its cancel here.
inline dbx::Status Record(const std::string& line, const std::string& statusName) {
  std::unique_lock<std::mutex> lock(ControlMutex());
  TestDriverControl& control = Control();
  control.calls.push_back(line);
  if (!control.blockingCall.empty() && statusName == control.blockingCall) {
    control.waiting = true;
    CancelCame().wait(lock, [&control] { return control.cancelled && control.cancelEnds; });
    control.waiting = false;
    control.errorMessage = control.cancelMessage;
    return dbx::kDriverError;
  }
  const auto found = control.statuses.find(statusName);
  return found == control.statuses.end() ? dbx::kSuccess : found->second;
}

inline std::string Text(const char* text) { return text != nullptr ? text : ""; }

// getErrorMessageLen / getErrorMessage for one object; `prefix` names the
// object in the call log ("" for the connection, "command." and so on).
template <class Interface>
class WithScriptedErrors : public Interface {
 public:
  dbx::Status getErrorMessageLen(std::int32_t* length) override {
    const dbx::Status status = Record(prefix_ + "getErrorMessageLen", "getErrorMessageLen");
    if (status == dbx::kSuccess) *length = ReportedLength();
    return status;
  }

  dbx::Status getErrorMessage(char* buffer) override {
    const dbx::Status status = Record(prefix_ + "getErrorMessage", "getErrorMessage");
    if (status != dbx::kSuccess) return status;
    // The caller's buffer holds the reported length plus one: never write more.
    const std::int32_t length = ReportedLength();
    if (length < 0) return status;
    const std::string& message = Control().errorMessage;
    const std::size_t count = std::min(message.size(), static_cast<std::size_t>(length));
    std::memcpy(buffer, message.data(), count);
    buffer[count] = '\0';
    return status;
  }

 protected:
  explicit WithScriptedErrors(std::string prefix) : prefix_(std::move(prefix)) {}
  ~WithScriptedErrors() = default;

  const std::string& prefix() const { return prefix_; }

 private:
  static std::int32_t ReportedLength() {
    const TestDriverControl& control = Control();
    return control.errorMessageLength.value_or(
        static_cast<std::int32_t>(control.errorMessage.size()));
  }

  std::string prefix_;
};

}  // namespace testdriver
