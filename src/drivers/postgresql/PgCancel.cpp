#include "PgCancel.h"

#include <sys/socket.h>

#include <thread>

namespace pgdrv {

void Canceller::Arm(PGconn* connection) {
  PGcancel* made = api_.getCancel(connection);
  const int socket = api_.socket(connection);
  const std::lock_guard<std::mutex> lock(mutex_);
  armedFor_ = connection;
  const PgApi* api = &api_;
  request_ = made != nullptr ? std::shared_ptr<PGcancel>(
                                   made, [api](PGcancel* request) { api->freeCancel(request); })
                             : nullptr;
  socket_ = socket;
}

void Canceller::Disarm(PGconn* connection) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (armedFor_ != connection) return;
  armedFor_ = nullptr;
  request_.reset();
  socket_ = -1;
}

Canceller::Call::Call(Canceller& canceller) : canceller_(canceller) {
  const std::lock_guard<std::mutex> lock(canceller_.mutex_);
  canceller_.underWay_ = true;
  ++canceller_.calls_;
  canceller_.closed_ = false;
}

Canceller::Call::~Call() {
  {
    const std::lock_guard<std::mutex> lock(canceller_.mutex_);
    canceller_.underWay_ = false;
  }
  canceller_.ended_.notify_all();
}

dbx::Status Canceller::Cancel() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!underWay_ || request_ == nullptr) return dbx::kSuccess;
  const std::uint64_t call = calls_;
  const auto callEnded = [&] { return !underWay_ || calls_ != call; };
  // Twice, half the time apart: a request that reaches the server between
  // two of the call's round trips stops nothing.
  bool ended = false;
  for (int request = 0; request < 2 && !ended && request_ != nullptr; ++request) {
    // The request object lives until PQcancel returns, whatever the session
    // does meanwhile; so does the library (never unloaded).
    std::thread([api = &api_, cancel = request_] {
      char error[256] = {};
      api->cancel(cancel.get(), error, sizeof error);
    }).detach();
    ended = ended_.wait_for(lock, kBreakAfter / 2, callEnded);
  }
  if (!ended && socket_ >= 0) {
    ::shutdown(socket_, SHUT_RDWR);
    closed_ = true;
    // libpq closes the socket once it sees the end: its number is not ours
    // to touch again.
    socket_ = -1;
  }
  return dbx::kSuccess;
}

bool Canceller::ClosedByCancel() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

}  // namespace pgdrv
