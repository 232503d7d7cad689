#pragma once
// How another thread stops the call under way on a session. First the
// server's own way: KILL QUERY with the session's thread id, sent on a second
// login of the same user to the same host, on a thread of its own (against a
// server that accepts the connection and never answers, a stopped server,
// that login waits until its timeout). When the call has still not ended
// kBreakAfter later, the session's socket is shut down, so that the blocked
// read returns at once and the call fails; the session then logs in again at
// its next statement.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "MysqlApi.h"
#include "MysqlHosts.h"
#include "dbx/DbxDriver.h"

namespace mysqldrv {

// The text of a call ended by shutting down its connection.
inline constexpr const char* kCancelledByClosing =
    "Query execution was interrupted: the server did not answer, so the connection was closed";

// What the second login needs: the host that took the session, and the login.
struct KillLogin {
  Host host;
  std::string user;
  std::string password;
};

class Canceller {
 public:
  explicit Canceller(const MysqlApi& api) : api_(api) {}
  Canceller(const Canceller&) = delete;
  Canceller& operator=(const Canceller&) = delete;

  static constexpr std::chrono::milliseconds kBreakAfter{2000};

  // The owning thread, once `handle` has logged in to `login.host`: keeps
  // what a cancel needs. Disarm before the handle is closed: a cancel then
  // reaches nothing.
  void Arm(MYSQL* handle, KillLogin login);
  void Disarm(MYSQL* handle);

  // Marks one call into the driver that may wait on the server, on the
  // owning thread, for as long as it lives.
  class Call {
   public:
    explicit Call(Canceller& canceller);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    Canceller& canceller_;
  };

  // Any thread: stops the call under way, if there is one, and returns once
  // it has ended or its connection has been shut down.
  dbx::Status Cancel();

  // The owning thread: whether the call under way, or the last one, was
  // ended by shutting down the connection.
  bool ClosedByCancel();

 private:
  const MysqlApi& api_;
  std::mutex mutex_;
  std::condition_variable ended_;
  MYSQL* armedFor_ = nullptr;
  unsigned long threadId_ = 0;
  std::shared_ptr<const KillLogin> login_;
  int socket_ = -1;
  bool underWay_ = false;
  std::uint64_t calls_ = 0;
  bool closed_ = false;
};

}  // namespace mysqldrv
