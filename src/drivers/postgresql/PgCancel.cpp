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
  // The request object lives until PQcancel returns, whatever the session
  // does meanwhile; so does the library (never unloaded).
  std::thread([api = &api_, request = request_] {
    char error[256] = {};
    api->cancel(request.get(), error, sizeof error);
  }).detach();
  const bool ended =
      ended_.wait_for(lock, kBreakAfter, [&] { return !underWay_ || calls_ != call; });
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
