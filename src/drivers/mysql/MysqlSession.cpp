#include "MysqlSession.h"

#include "dbxcommon/SocketOptions.h"

namespace mysqldrv {
namespace {

// How a failure names the host it was tried on.
std::string HostText(const Host& host) {
  if (!host.socket.empty()) return host.socket;
  std::string text = host.host.empty() ? std::string("localhost") : host.host;
  if (host.port != 0) text.append(":").append(std::to_string(host.port));
  return text;
}

const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The most rows of a result given up early that are read on in search of its
// end: a fraction of a login's cost, and a bound when the server makes rows
// as fast as they are read.
constexpr int kMostRowsReadOnGivingUp = 1024;

}  // namespace

Session::~Session() { Abort(); }

std::string Session::LastError() const {
  const char* text = handle_ != nullptr ? api_.error(handle_) : nullptr;
  std::string error = text != nullptr ? text : "";
  return error.empty() ? "The server gave no answer" : error;
}

std::string Session::PendingError() const {
  if (handle_ == nullptr || api_.errorNumber(handle_) == 0) return "";
  if (canceller_->ClosedByCancel()) return kCancelledByClosing;
  return LastError();
}

void Session::ResetOnClose() {
  // After a failure or a cancel the client library may have closed the
  // socket already, and its number may be another file's by now.
  if (!canceller_->ClosedByCancel()) dbxcommon::ResetOnClose(socket_);
  socket_ = dbxcommon::kNoSocket;
}

void Session::Abort() {
  if (result_ != nullptr) {
    ResetOnClose();
    // Every read after mariadb_cancel fails at once: freeing the result reads
    // nothing more.
    if (handle_ != nullptr) api_.cancel(handle_);
    api_.freeResult(result_);
    result_ = nullptr;
  }
  if (handle_ != nullptr) {
    canceller_->Disarm(handle_);
    api_.close(handle_);
  }
  handle_ = nullptr;
  socket_ = dbxcommon::kNoSocket;
}

bool Session::LogInTo(const Host& host, std::string* error) {
  MYSQL* handle = api_.init(nullptr);
  if (handle == nullptr) {
    *error = "The client library could not allocate a connection";
    return false;
  }
  api_.options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &kConnectTimeoutSeconds);
  api_.options(handle, MYSQL_OPT_READ_TIMEOUT, &kReadTimeoutSeconds);
  api_.options(handle, MYSQL_OPT_WRITE_TIMEOUT, &kReadTimeoutSeconds);
  api_.options(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // For reading a result given up early only as far as it has come; every
  // other call still waits as usual.
  api_.options(handle, MYSQL_OPT_NONBLOCK, nullptr);
  // TLS when the server offers it; a server without it is reached in the clear.
  api_.sslSet(handle, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (api_.realConnect(handle, NullIfEmpty(host.host), login_.user.c_str(), login_.password.c_str(),
                       NullIfEmpty(login_.database), host.port, NullIfEmpty(host.socket),
                       0) == nullptr) {
    const char* text = api_.error(handle);
    *error = text != nullptr && *text != '\0' ? text : "The server gave no answer";
    api_.close(handle);
    return false;
  }
  const auto socket = static_cast<dbxcommon::Socket>(api_.socket(handle));
  dbxcommon::WatchForDeadPeer(socket);
  canceller_->Arm(handle, KillLogin{host, login_.user, login_.password});
  for (const std::string& statement : login_.setup) {
    if (api_.realQuery(handle, statement.data(), statement.size()) != 0) {
      *error = canceller_->ClosedByCancel() ? kCancelledByClosing : api_.error(handle);
      canceller_->Disarm(handle);
      api_.close(handle);
      return false;
    }
  }
  handle_ = handle;
  socket_ = socket;
  return true;
}

bool Session::LogIn(std::string* error) {
  Abort();
  std::string errors;
  for (const Host& host : login_.hosts) {
    std::string failure;
    if (LogInTo(host, &failure)) return true;
    if (!errors.empty()) errors.append("\n");
    if (login_.hosts.size() > 1) errors.append(HostText(host)).append(": ");
    errors.append(failure);
  }
  *error = errors;
  return false;
}

bool Session::Run(const std::string& sql, MYSQL_RES** result, std::uint64_t* affected,
                  std::string* error) {
  *result = nullptr;
  *affected = 0;
  ++statement_;
  if (result_ != nullptr) GiveUpResult();
  if (handle_ == nullptr && !LogIn(error)) return false;
  if (api_.realQuery(handle_, sql.data(), sql.size()) != 0) {
    const unsigned number = api_.errorNumber(handle_);
    if (canceller_->ClosedByCancel()) {
      // Stopped by another thread: never tried again, and the next
      // statement logs in.
      *error = kCancelledByClosing;
      Abort();
      return false;
    }
    if (number != CR_SERVER_GONE_ERROR && number != CR_SERVER_LOST) {
      *error = LastError();
      return false;
    }
    // The connection was lost since the last statement: log in again and
    // try once more.
    if (!LogIn(error)) return false;
    if (api_.realQuery(handle_, sql.data(), sql.size()) != 0) {
      *error = canceller_->ClosedByCancel() ? kCancelledByClosing : LastError();
      if (canceller_->ClosedByCancel()) Abort();
      return false;
    }
  }
  if (api_.fieldCount(handle_) == 0) {
    *affected = api_.affectedRows(handle_);
    return true;
  }
  result_ = api_.useResult(handle_);
  if (result_ == nullptr) {
    *error = canceller_->ClosedByCancel() ? kCancelledByClosing : LastError();
    if (canceller_->ClosedByCancel()) Abort();
    return false;
  }
  *result = result_;
  return true;
}

void Session::EndResult(std::uint64_t statement, bool complete) {
  if (statement != statement_ || result_ == nullptr) return;
  // A connection a cancel shut down is of no further use.
  if (canceller_->ClosedByCancel()) {
    Abort();
  } else if (!complete) {
    GiveUpResult();
  } else {
    api_.freeResult(result_);
    result_ = nullptr;
  }
}

void Session::GiveUpResult() {
  if (!ReadRestThatCame()) {
    Abort();
    return;
  }
  api_.freeResult(result_);
  result_ = nullptr;
}

bool Session::ReadRestThatCame() {
  for (int rows = 0; rows < kMostRowsReadOnGivingUp; ++rows) {
    MYSQL_ROW row = nullptr;
    const int waiting = api_.fetchRowStart(&row, result_);
    if (waiting != 0) {
      // The rest has not come. The suspended read is ended by failing it:
      // after mariadb_cancel it fails at once (and the connection, aborted
      // next, frees whatever would be left of it).
      ResetOnClose();
      api_.cancel(handle_);
      api_.fetchRowCont(&row, result_, waiting);
      return false;
    }
    if (row == nullptr) {
      if (api_.errorNumber(handle_) == 0 && !canceller_->ClosedByCancel()) return true;
      socket_ = dbxcommon::kNoSocket;  // the failed read may have closed it
      return false;
    }
  }
  return false;
}

}  // namespace mysqldrv
