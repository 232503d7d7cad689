#pragma once
// How another thread stops the round trip under way on a session. First
// libpq's cancel request (PQcancel), on a thread of its own: against a server
// that accepts the request's connection and never answers (a stopped
// server), PQcancel waits for good. The request goes again halfway through
// kBreakAfter; when the call has still not ended kBreakAfter after the first,
// the session's socket is shut down, so that the blocked read returns at once
// and the call fails; the session then logs in again at its next statement.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "PgApi.h"
#include "dbx/DbxDriver.h"

namespace pgdrv {

// The text of a call ended by shutting down its connection.
inline constexpr const char* kCancelledByClosing =
    "canceling statement due to user request: the server did not answer, so the connection "
    "was closed";

class Canceller {
 public:
  explicit Canceller(const PgApi& api) : api_(api) {}
  Canceller(const Canceller&) = delete;
  Canceller& operator=(const Canceller&) = delete;

  static constexpr std::chrono::milliseconds kBreakAfter{2000};

  // The owning thread, once `connection` has logged in: keeps what a cancel
  // needs. Disarm before the connection is reset or closed: a cancel then
  // reaches nothing.
  void Arm(PGconn* connection);
  void Disarm(PGconn* connection);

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
  const PgApi& api_;
  std::mutex mutex_;
  std::condition_variable ended_;
  PGconn* armedFor_ = nullptr;
  std::shared_ptr<PGcancel> request_;
  int socket_ = -1;
  bool underWay_ = false;
  std::uint64_t calls_ = 0;
  bool closed_ = false;
};

}  // namespace pgdrv
