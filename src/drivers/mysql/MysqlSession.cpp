#include "MysqlSession.h"

#include "MysqlCancel.h"
#include "dbxcommon/Isolation.h"
#include "dbxcommon/ServerSilence.h"
#include "dbxcommon/SocketOptions.h"
#include "dbxcommon/Texts.h"

namespace mysqldrv {
namespace {

using dbxcommon::Host;

// Seconds the client library waits for a server to take a connection, and
// for each read or write after that (dbxcommon/ServerSilence.h).
constexpr unsigned kConnectTimeoutSeconds = dbxcommon::kConnectSeconds;
constexpr unsigned kReadTimeoutSeconds = dbxcommon::kSilenceSeconds;

const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The most rows of a result given up early that are read on in search of its
// end: a fraction of a login's cost, and a bound when the server makes rows
// as fast as they are read.
constexpr int kMostRowsReadOnGivingUp = 1024;

}  // namespace

std::vector<std::string> SessionSettings(const dbxcommon::ServerOptions& options) {
  // Every statement is a transaction of its own (autocommit), read-only at
  // the chosen isolation: nothing in the session writes.
  std::vector<std::string> settings{std::string("SET SESSION TRANSACTION ISOLATION LEVEL ") +
                                    dbxcommon::IsolationWords(options.isolation) + ", READ ONLY"};
  // Without waiting on locks a statement that would wait for a row lock or a
  // table's metadata lock fails at once; waiting, it waits as long as the
  // server lets it.
  if (options.waitOnLocks) {
    settings.push_back(*options.waitOnLocks
                           ? "SET SESSION innodb_lock_wait_timeout = 100000000, "
                             "lock_wait_timeout = 31536000"
                           : "SET SESSION innodb_lock_wait_timeout = 0, lock_wait_timeout = 0");
  }
  return settings;
}

Session::Session(const MysqlApi& api, dbxcommon::ServerLogin login,
                 std::shared_ptr<dbxcommon::CallCanceller> canceller,
                 std::vector<std::string> settings)
    : ServerSession(std::move(login), std::move(canceller), "Query execution was interrupted"),
      api_(api),
      settings_(std::move(settings)),
      handle_(api),
      result_(api) {}

Session::~Session() { Abort(); }

bool Session::TimedOut(std::chrono::steady_clock::time_point started) const {
  if (!handle_) return false;
  const unsigned number = api_.errorNumber(handle_.get());
  return (number == CR_SERVER_LOST || number == CR_SERVER_GONE_ERROR) &&
         std::chrono::steady_clock::now() - started >= std::chrono::seconds(kReadTimeoutSeconds);
}

bool Session::Lost() const {
  if (!handle_) return true;
  const unsigned number = api_.errorNumber(handle_.get());
  return (number == CR_SERVER_GONE_ERROR || number == CR_SERVER_LOST) && !TimedOut(callStarted_);
}

bool Session::RowFailed(std::chrono::steady_clock::time_point started, std::string* error) {
  if (!handle_ || api_.errorNumber(handle_.get()) == 0) return false;
  Failed(error, started);
  return true;
}

void Session::ResetOnClose() {
  // After a failure or a cancel the client library may have closed the
  // socket already, and its number may be another file's by now.
  if (!ShutDownByCancel()) dbxcommon::ResetOnClose(socket_);
  socket_ = dbxcommon::kNoSocket;
}

void Session::Abort() {
  if (result_) {
    ResetOnClose();
    // Every read after mariadb_cancel fails at once: freeing the result reads
    // nothing more.
    if (handle_) api_.cancel(handle_.get());
    result_.reset();
  }
  if (handle_) {
    Disarm();
    handle_.reset();
  }
  socket_ = dbxcommon::kNoSocket;
}

bool Session::LogInTo(const Host& host, std::string* error) {
  HandleOwner handle(api_, api_.init(nullptr));
  if (!handle) {
    *error = "The client library could not allocate a connection";
    return false;
  }
  MYSQL* mysql = handle.get();
  api_.options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &kConnectTimeoutSeconds);
  api_.options(mysql, MYSQL_OPT_READ_TIMEOUT, &kReadTimeoutSeconds);
  api_.options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &kReadTimeoutSeconds);
  api_.options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // For reading a result given up early only as far as it has come; every
  // other call still waits as usual.
  api_.options(mysql, MYSQL_OPT_NONBLOCK, nullptr);
  // TLS when the server offers it; a server without it is reached in the clear.
  api_.sslSet(mysql, nullptr, nullptr, nullptr, nullptr, nullptr);
  const dbxcommon::ServerLogin& account = login();
  if (api_.realConnect(mysql, NullIfEmpty(host.host), account.user.c_str(),
                       account.password.Plain().text.c_str(), NullIfEmpty(account.database),
                       host.port, NullIfEmpty(host.socket), CLIENT_MULTI_STATEMENTS) == nullptr) {
    const char* text = api_.error(mysql);
    *error = text != nullptr && *text != '\0' ? text : dbxcommon::kNoAnswer;
    return false;
  }
  const auto socket = static_cast<dbxcommon::Socket>(api_.socket(mysql));
  dbxcommon::WatchForDeadPeer(socket);
  Arm(socket, KillRequest(api_, mysql, KillLogin{host, account.user, account.password}));
  handle_ = std::move(handle);
  socket_ = socket;
  return true;
}

dbx::Status Session::Connect(std::string* error) {
  Abort();
  const auto logIn = [this](const Host& host, std::string* failure) {
    return LogInTo(host, failure);
  };
  return dbxcommon::TryEachHost(login().hosts, logIn, error) ? dbx::kSuccess : dbx::kDriverError;
}

std::string Session::Packet(const std::string& sql) const {
  std::string packet;
  for (const std::string& setting : settings_) packet.append(setting).append("; ");
  return packet.append(sql);
}

bool Session::Failed(std::string* error, std::chrono::steady_clock::time_point started) {
  // Tried again a call the read timeout ended would wait as long once more.
  if (TimedOut(started)) MarkSilent();
  const char* text = handle_ ? api_.error(handle_.get()) : nullptr;
  *error = FailureText(text != nullptr ? text : "");
  // Stopped by another thread or by the server's silence: never tried
  // again, and the next statement logs in.
  if (EndedHere()) Abort();
  return false;
}

bool Session::Send(const std::string& sql, std::string* error) {
  const std::string packet = Packet(sql);
  bool sent = false;
  // The connection may have been lost since the last statement: then it
  // logs in again and the packet goes once more.
  const auto attempt = [&] {
    callStarted_ = std::chrono::steady_clock::now();
    sent = api_.realQuery(handle_.get(), packet.data(), packet.size()) == 0;
    return sent;
  };
  if (!OnceMoreIfLost(attempt, error)) return false;
  if (!sent) return Failed(error, callStarted_);
  // The first setting's result has come; each next one is the next
  // setting's, and the last the statement's.
  for (std::size_t setting = 0; setting < settings_.size(); ++setting) {
    auto started = std::chrono::steady_clock::now();
    const int next = api_.nextResult(handle_.get());
    if (next > 0) return Failed(error, started);
    if (next < 0) {
      // `sql` holds no statement (blanks, a comment): alone it has the
      // server's own answer, in the session the settings have set up.
      started = std::chrono::steady_clock::now();
      if (api_.realQuery(handle_.get(), sql.data(), sql.size()) != 0) return Failed(error, started);
      break;
    }
  }
  return true;
}

bool Session::Run(const std::string& sql, MYSQL_RES** result, std::uint64_t* affected,
                  std::string* error) {
  *result = nullptr;
  *affected = 0;
  NextGeneration();
  if (result_) GiveUpResult();
  if (!handle_ && LogIn(error) != dbx::kSuccess) return false;
  if (!Send(sql, error)) return false;
  if (api_.fieldCount(handle_.get()) == 0) {
    *affected = api_.affectedRows(handle_.get());
    if (api_.moreResults(handle_.get())) Abort();
    return true;
  }
  result_.reset(api_.useResult(handle_.get()));
  if (!result_) return Failed(error, std::chrono::steady_clock::now());
  *result = result_.get();
  return true;
}

void Session::EndResult(std::uint64_t statement, bool complete) {
  if (statement != generation() || !result_) return;
  // A connection a cancel shut down is of no further use.
  if (ShutDownByCancel()) {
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
  result_.reset();
  if (api_.moreResults(handle_.get())) Abort();
}

bool Session::ReadRestThatCame() {
  for (int rows = 0; rows < kMostRowsReadOnGivingUp; ++rows) {
    MYSQL_ROW row = nullptr;
    const int waiting = api_.fetchRowStart(&row, result_.get());
    if (waiting != 0) {
      // The rest has not come. The suspended read is ended by failing it:
      // after mariadb_cancel it fails at once (and the connection, aborted
      // next, frees whatever would be left of it).
      ResetOnClose();
      api_.cancel(handle_.get());
      api_.fetchRowCont(&row, result_.get(), waiting);
      return false;
    }
    if (row == nullptr) {
      if (api_.errorNumber(handle_.get()) == 0 && !ShutDownByCancel()) return true;
      socket_ = dbxcommon::kNoSocket;  // the failed read may have closed it
      return false;
    }
  }
  return false;
}

}  // namespace mysqldrv
