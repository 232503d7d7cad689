#pragma once
// How another thread stops the call under way on a session. First the
// engine's own request, run on a thread of its own and sent twice, half of
// kBreakAfter apart (one that reaches the server between two of the call's
// round trips stops nothing). When the call has still not ended kBreakAfter
// after the first, the session's socket is shut down, so that the blocked
// read returns at once and the call fails; the session then logs in again at
// its next statement.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "dbx/DbxDriver.h"
#include "dbxcommon/SocketOptions.h"

namespace dbxcommon {

class CallCanceller {
 public:
  static constexpr std::chrono::milliseconds kBreakAfter{2000};

  // The engine's request to stop the session's statement. It runs on a
  // thread of its own and must hold whatever it uses.
  using Request = std::function<void()>;

  // `waitForRequest`: a cancel whose call ended on its own waits (at most
  // until kBreakAfter) for its last request, so that the request cannot stop
  // the session's next statement. Only for requests that give up in time.
  explicit CallCanceller(bool waitForRequest) : waitForRequest_(waitForRequest) {}
  CallCanceller(const CallCanceller&) = delete;
  CallCanceller& operator=(const CallCanceller&) = delete;

  // The owning thread, once `session` has logged in on `socket`: keeps what
  // a cancel needs (an empty request: the session cannot be cancelled).
  // Disarm before the session is reset or closed: a cancel then reaches
  // nothing.
  void Arm(const void* session, Socket socket, Request request);
  void Disarm(const void* session);

  // Marks one call into the driver that may wait on the server, on the
  // owning thread, for as long as it lives.
  class Call {
   public:
    explicit Call(CallCanceller& canceller);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    CallCanceller& canceller_;
  };

  // Any thread: stops the call under way, if there is one, and returns once
  // it has ended or its connection has been shut down.
  dbx::Status Cancel();

  // The owning thread: whether the call under way, or the last one, was
  // ended by shutting down the connection.
  bool ClosedByCancel();

  // The owning thread: whether the socket of the session armed last was shut
  // down by a cancel since it was armed. Its connection is then dead, though
  // the client library may not know it yet (on Windows, a wait that the
  // shutdown ends leaves the library's connection as it was).
  bool ShutDownSinceArmed();

 private:
  const bool waitForRequest_;
  std::mutex mutex_;
  std::condition_variable ended_;
  const void* armedFor_ = nullptr;
  Request request_;
  Socket socket_ = kNoSocket;
  bool underWay_ = false;
  std::uint64_t calls_ = 0;
  bool closed_ = false;
  bool shutDownSinceArmed_ = false;
};

}  // namespace dbxcommon
