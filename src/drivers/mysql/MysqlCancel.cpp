#include "MysqlCancel.h"

#include <sys/socket.h>

#include <thread>

namespace mysqldrv {
namespace {

const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// Where the KILL thread tells the cancelling one that it is done; it outlives
// whichever of the two ends last.
struct KillState {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
};

// Logs in a second time and stops the statement of session `threadId`. Its
// waits are short: it is of no use once the connection has been shut down.
void Kill(const MysqlApi& api, const KillLogin& login, unsigned long threadId) {
  MYSQL* handle = api.init(nullptr);
  if (handle == nullptr) return;
  const unsigned seconds = static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::seconds>(Canceller::kBreakAfter).count());
  api.options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &seconds);
  api.options(handle, MYSQL_OPT_READ_TIMEOUT, &seconds);
  api.options(handle, MYSQL_OPT_WRITE_TIMEOUT, &seconds);
  api.sslSet(handle, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (api.realConnect(handle, NullIfEmpty(login.host.host), login.user.c_str(),
                      login.password.c_str(), nullptr, login.host.port,
                      NullIfEmpty(login.host.socket), 0) != nullptr) {
    // A number the server gave: nothing from outside reaches the text.
    const std::string kill = "KILL QUERY " + std::to_string(threadId);
    api.realQuery(handle, kill.data(), kill.size());
  }
  api.close(handle);
}

}  // namespace

void Canceller::Arm(MYSQL* handle, KillLogin login) {
  const unsigned long threadId = api_.threadId(handle);
  const int socket = api_.socket(handle);
  auto shared = std::make_shared<const KillLogin>(std::move(login));
  const std::lock_guard<std::mutex> lock(mutex_);
  armedFor_ = handle;
  threadId_ = threadId;
  login_ = std::move(shared);
  socket_ = socket;
}

void Canceller::Disarm(MYSQL* handle) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (armedFor_ != handle) return;
  armedFor_ = nullptr;
  login_.reset();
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
  if (!underWay_ || armedFor_ == nullptr) return dbx::kSuccess;
  const std::uint64_t call = calls_;
  const auto callEnded = [&] { return !underWay_ || calls_ != call; };
  const auto deadline = std::chrono::steady_clock::now() + kBreakAfter;
  std::shared_ptr<KillState> state;
  // Twice, half the time apart: a KILL that reaches the server before the
  // statement does stops nothing.
  bool ended = false;
  for (int request = 0; request < 2 && !ended && armedFor_ != nullptr; ++request) {
    state = std::make_shared<KillState>();
    // The login and the library (never unloaded) live as long as the thread.
    std::thread([api = &api_, login = login_, threadId = threadId_, state] {
      Kill(*api, *login, threadId);
      {
        const std::lock_guard<std::mutex> done(state->mutex);
        state->finished = true;
      }
      state->done.notify_all();
    }).detach();
    ended =
        ended_.wait_until(lock, request == 0 ? deadline - kBreakAfter / 2 : deadline, callEnded);
  }
  if (!ended && socket_ >= 0) {
    ::shutdown(socket_, SHUT_RDWR);
    closed_ = true;
    // The client library closes the socket once it sees the end: its number
    // is not ours to touch again.
    socket_ = -1;
  }
  lock.unlock();
  if (ended && state != nullptr) {
    // A call that ended on its own while the last KILL was on its way: wait
    // for the KILL, so that it cannot reach the session's next statement.
    std::unique_lock<std::mutex> done(state->mutex);
    state->done.wait_until(done, deadline, [&] { return state->finished; });
  }
  return dbx::kSuccess;
}

bool Canceller::ClosedByCancel() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

}  // namespace mysqldrv
