#include "PgConnection.h"

#include <array>

#include "PgCommand.h"
#include "ivleaf/TraceLine.h"

namespace pgdrv {
namespace {

// name as a quoted SQL identifier.
std::string QuotedIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) {
    quoted.push_back(c);
    if (c == '"') quoted.push_back('"');
  }
  quoted.push_back('"');
  return quoted;
}

const char* NonEmpty(const char* text) { return text != nullptr ? text : ""; }

// The trace's line naming where the connection went (or tried last), as
// libpq resolved it from the database text, the host and its defaults.
void TraceTarget(const PgApi& api, const PGconn* connection) {
  if (!ivleaf::Tracing()) return;
  const auto shown = [](const char* text) {
    return text != nullptr && *text != '\0' ? std::string(text) : std::string("(none)");
  };
  ivleaf::Trace("connect: host ", shown(api.host(connection)), ", port ",
                   shown(api.port(connection)), ", database ", shown(api.db(connection)), ", user ",
                   shown(api.user(connection)));
}

}  // namespace

dbx::Status PgConnection::setOption(dbx::ConnectionOption option, std::int64_t value) {
  using dbx::ConnectionOption;
  switch (option) {
    case ConnectionOption::WaitOnLocks:
      waitOnLocks_ = value != 0;
      break;
    case ConnectionOption::TransIsolation:
      isolation_ = static_cast<dbx::IsolationLevel>(value);
      break;
    default:
      break;
  }
  return dbx::kSuccess;
}

dbx::Status PgConnection::setStringOption(dbx::ConnectionOption option, const char* value) {
  if (option == dbx::ConnectionOption::HostName) hostName_ = NonEmpty(value);
  if (option == dbx::ConnectionOption::RoleName) roleName_ = NonEmpty(value);
  return dbx::kSuccess;
}

std::string PgConnection::SessionSetup() const {
  // Text results the driver reads exactly: ISO dates, floating-point values
  // in their shortest exact form, bytea in hex. Nothing in the session
  // writes. Without waiting on locks, a statement that would wait for one
  // fails after a millisecond (lock_timeout has no "at once").
  std::string setup =
      "SET DateStyle = 'ISO, YMD'; SET IntervalStyle = 'postgres'; "
      "SET extra_float_digits = 3; SET bytea_output = 'hex'; "
      "SET default_transaction_read_only = on; ";
  if (waitOnLocks_) setup += *waitOnLocks_ ? "SET lock_timeout = 0; " : "SET lock_timeout = 1; ";
  if (!roleName_.empty()) setup += "SET ROLE " + QuotedIdentifier(roleName_) + "; ";
  return setup;
}

dbx::Status PgConnection::Open(const char* database, const char* user, const char* password) {
  // Entries before dbname give way to a connection string in it; entries
  // after it win over the string, when they are not empty.
  const std::array<const char*, 13> keywords{"connect_timeout",
                                             "keepalives",
                                             "keepalives_idle",
                                             "keepalives_interval",
                                             "keepalives_count",
                                             "tcp_user_timeout",
                                             "application_name",
                                             "dbname",
                                             "host",
                                             "user",
                                             "password",
                                             "client_encoding",
                                             nullptr};
  const std::array<const char*, 13> values{kConnectTimeoutSeconds,
                                           "1",
                                           kKeepalivesIdleSeconds,
                                           kKeepalivesIntervalSeconds,
                                           kKeepalivesCount,
                                           kTcpUserTimeoutMilliseconds,
                                           "issueview",
                                           NonEmpty(database),
                                           hostName_.c_str(),
                                           NonEmpty(user),
                                           NonEmpty(password),
                                           "UTF8",
                                           nullptr};
  PGconn* connection = api_.connectdbParams(keywords.data(), values.data(), 1);
  if (connection == nullptr) return Fail(dbx::kNoMemory, "libpq could not allocate a connection");
  TraceTarget(api_, connection);
  auto session =
      std::make_shared<Session>(api_, connection, isolation_, SessionSetup(), canceller_);
  if (api_.status(connection) != CONNECTION_OK) {
    return Fail(dbx::kDriverError, ConnectionError(api_, connection));
  }
  std::string error;
  const Canceller::Call call(*canceller_);
  if (!session->SetUp(&error)) return Fail(dbx::kDriverError, error);
  session_ = std::move(session);
  return dbx::kSuccess;
}

dbx::ISQLCommand* PgConnection::NewCommand() { return new PgCommand(session_); }

}  // namespace pgdrv
