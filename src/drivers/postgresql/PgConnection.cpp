#include "PgConnection.h"

#include <array>
#include <cstdlib>
#include <string_view>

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

std::string PgConnection::SessionOptions(const char* database) const {
  // Text the driver reads exactly (a result with a column that has no
  // binary reading comes as text), and the text it writes for a binary value
  // as the server would: ISO dates, floating-point values in their shortest
  // exact form, bytea in hex. Nothing in the session writes. Without waiting on locks, a statement
  // that would wait for one fails after a millisecond (lock_timeout has no "at once"). Sent with
  // the login, after the user's own options, so they cost no round trip and win.
  std::string options = UserOptions(database);
  if (!options.empty()) options += ' ';
  options +=
      "-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=3 "
      "-c bytea_output=hex -c default_transaction_read_only=on";
  if (waitOnLocks_) options += *waitOnLocks_ ? " -c lock_timeout=0" : " -c lock_timeout=1";
  return options;
}

std::string PgConnection::UserOptions(const char* database) const {
  const std::string_view text = NonEmpty(database);
  const bool conninfo = text.find('=') != std::string_view::npos ||
                        text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
  if (!conninfo) {
    const char* environment = std::getenv("PGOPTIONS");
    return NonEmpty(environment);
  }
  char* problem = nullptr;
  PQconninfoOption* parsed = api_.conninfoParse(NonEmpty(database), &problem);
  // A string libpq cannot read fails the login itself, with libpq's reason.
  if (problem != nullptr) api_.freemem(problem);
  if (parsed == nullptr) return "";
  std::string options;
  bool given = false;
  for (const PQconninfoOption* option = parsed; option->keyword != nullptr; ++option) {
    if (std::string_view(option->keyword) != "options" || option->val == nullptr) continue;
    options = option->val;
    given = true;
  }
  api_.conninfoFree(parsed);
  if (!given) options = NonEmpty(std::getenv("PGOPTIONS"));
  return options;
}

std::string PgConnection::SessionSetup() const {
  if (roleName_.empty()) return "";
  return "SET ROLE " + QuotedIdentifier(roleName_);
}

dbx::Status PgConnection::Open(const char* database, const char* user, const char* password) {
  // Entries before dbname give way to a connection string in it; entries
  // after it win over the string, when they are not empty.
  const std::string options = SessionOptions(database);
  const std::array<const char*, 14> keywords{"connect_timeout",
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
                                             "options",
                                             nullptr};
  const std::array<const char*, 14> values{kConnectTimeoutSeconds,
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
                                           options.c_str(),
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
