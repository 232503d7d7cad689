#pragma once
// The bound on a server's silence for a client library that has none of its
// own and waits for the server's answer without end (Firebird's): each call
// that waits is watched, and one that has not ended kSilenceSeconds after it
// began has its session's socket shut down, so that the wait ends and the
// call fails; the session then tells the silence (ServerSession::MarkSilent)
// and logs in again at its next statement. One thread per watch waits for
// the calls' deadlines.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "dbxcommon/SocketOptions.h"

namespace dbxcommon {

class SilenceWatch {
 public:
  explicit SilenceWatch(std::chrono::milliseconds bound);
  ~SilenceWatch();
  SilenceWatch(const SilenceWatch&) = delete;
  SilenceWatch& operator=(const SilenceWatch&) = delete;

  // Watches one call on `socket` for as long as it lives (kNoSocket: none).
  class Call {
   public:
    Call(SilenceWatch& watch, Socket socket);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    SilenceWatch& watch_;
  };

  // Whether the last call watched had its socket shut down.
  bool Fired();

 private:
  void Run();

  const std::chrono::milliseconds bound_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Socket socket_ = kNoSocket;  // of the call under way
  std::chrono::steady_clock::time_point deadline_;
  std::uint64_t calls_ = 0;
  bool underWay_ = false;
  bool fired_ = false;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace dbxcommon
