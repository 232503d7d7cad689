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

bool Session::Silent(std::chrono::steady_clock::time_point started) const {
  if (handle_ == nullptr) return false;
  const unsigned number = api_.errorNumber(handle_);
  return (number == CR_SERVER_LOST || number == CR_SERVER_GONE_ERROR) &&
         std::chrono::steady_clock::now() - started >= std::chrono::seconds(kReadTimeoutSeconds);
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
  if (api_.realConnect(handle, NullIfEmpty(host.host), login_.user.c_str(),
                       login_.password.Plain().text.c_str(), NullIfEmpty(login_.database),
                       host.port, NullIfEmpty(host.socket), CLIENT_MULTI_STATEMENTS) == nullptr) {
    const char* text = api_.error(handle);
    *error = text != nullptr && *text != '\0' ? text : "The server gave no answer";
    api_.close(handle);
    return false;
  }
  const auto socket = static_cast<dbxcommon::Socket>(api_.socket(handle));
  dbxcommon::WatchForDeadPeer(socket);
  canceller_->Arm(handle, KillLogin{host, login_.user, login_.password});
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

std::string Session::Packet(const std::string& sql) const {
  std::string packet;
  for (const std::string& setting : login_.setup) packet.append(setting).append("; ");
  return packet.append(sql);
}

bool Session::Failed(std::string* error, std::chrono::steady_clock::time_point started) {
  if (canceller_->ClosedByCancel()) {
    // Stopped by another thread: never tried again, and the next statement
    // logs in.
    *error = kCancelledByClosing;
    Abort();
  } else if (Silent(started)) {
    // Tried again it would wait as long once more: the next statement logs
    // in.
    *error = dbxcommon::kServerSilent;
    Abort();
  } else {
    *error = LastError();
  }
  return false;
}

bool Session::Send(const std::string& sql, std::string* error) {
  const std::string packet = Packet(sql);
  auto started = std::chrono::steady_clock::now();
  if (api_.realQuery(handle_, packet.data(), packet.size()) != 0) {
    const unsigned number = api_.errorNumber(handle_);
    if (canceller_->ClosedByCancel() || Silent(started) ||
        (number != CR_SERVER_GONE_ERROR && number != CR_SERVER_LOST))
      return Failed(error, started);
    // The connection was lost since the last statement: log in again and
    // try once more.
    if (!LogIn(error)) return false;
    started = std::chrono::steady_clock::now();
    if (api_.realQuery(handle_, packet.data(), packet.size()) != 0) return Failed(error, started);
  }
  // The first setting's result has come; each next one is the next
  // setting's, and the last the statement's.
  for (std::size_t setting = 0; setting < login_.setup.size(); ++setting) {
    started = std::chrono::steady_clock::now();
    const int next = api_.nextResult(handle_);
    if (next > 0) return Failed(error, started);
    if (next < 0) {
      // `sql` holds no statement (blanks, a comment): alone it has the
      // server's own answer, in the session the settings have set up.
      started = std::chrono::steady_clock::now();
      if (api_.realQuery(handle_, sql.data(), sql.size()) != 0) return Failed(error, started);
      break;
    }
  }
  return true;
}

bool Session::Run(const std::string& sql, MYSQL_RES** result, std::uint64_t* affected,
                  std::string* error) {
  *result = nullptr;
  *affected = 0;
  ++statement_;
  if (result_ != nullptr) GiveUpResult();
  if (handle_ == nullptr && !LogIn(error)) return false;
  if (!Send(sql, error)) return false;
  if (api_.fieldCount(handle_) == 0) {
    *affected = api_.affectedRows(handle_);
    if (api_.moreResults(handle_)) Abort();
    return true;
  }
  result_ = api_.useResult(handle_);
  if (result_ == nullptr) return Failed(error);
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
    FreeEndedResult();
  }
}

void Session::GiveUpResult() {
  if (!ReadRestThatCame()) {
    Abort();
    return;
  }
  FreeEndedResult();
}

void Session::FreeEndedResult() {
  api_.freeResult(result_);
  result_ = nullptr;
  if (api_.moreResults(handle_)) Abort();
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
