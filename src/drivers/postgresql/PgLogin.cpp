#include "PgLogin.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "PgHosts.h"
#include "dbxcommon/HandleOwner.h"
#include "dbxcommon/ServerSilence.h"
#include "dbxcommon/SocketOptions.h"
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

// The user's own options: from the connection string in `database`, else
// PGOPTIONS.
std::string UserOptions(const PgApi& api, const std::string& database) {
  const std::string_view text = database;
  const bool conninfo = text.find('=') != std::string_view::npos ||
                        text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
  if (!conninfo) {
    const char* environment = std::getenv("PGOPTIONS");
    return NonEmpty(environment);
  }
  char* problem = nullptr;
  const dbxcommon::HandleOwner<PgApi, PQconninfoOption, &PgApi::conninfoFree> parsed(
      api, api.conninfoParse(database.c_str(), &problem));
  // A string libpq cannot read fails the login itself, with libpq's reason.
  const dbxcommon::HandleOwner<PgApi, char, &PgApi::freemem> reason(api, problem);
  if (!parsed) return "";
  std::string options;
  bool given = false;
  for (const PQconninfoOption* option = parsed.get(); option->keyword != nullptr; ++option) {
    if (std::string_view(option->keyword) != "options" || option->val == nullptr) continue;
    options = option->val;
    given = true;
  }
  if (!given) options = NonEmpty(std::getenv("PGOPTIONS"));
  return options;
}

// The session's settings as the login's options: the user's own, then the
// driver's.
std::string SessionOptions(const PgApi& api, const dbxcommon::ServerLogin& login) {
  // Text the driver reads exactly (a result with a column that has no
  // binary reading comes as text), and the text it writes for a binary value
  // as the server would: ISO dates, floating-point values in their shortest
  // exact form, bytea in hex. Nothing in the session writes. Without waiting on locks, a statement
  // that would wait for one fails after a millisecond (lock_timeout has no "at once"). Sent with
  // the login, after the user's own options, so they cost no round trip and win.
  std::string options = UserOptions(api, login.database);
  if (!options.empty()) options += ' ';
  options +=
      "-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=3 "
      "-c bytea_output=hex -c default_transaction_read_only=on";
  const std::optional<bool>& waitOnLocks = login.options.waitOnLocks;
  if (waitOnLocks) options += *waitOnLocks ? " -c lock_timeout=0" : " -c lock_timeout=1";
  return options;
}

}  // namespace

std::string SessionSetup(const dbxcommon::ServerOptions& options) {
  if (options.roleName.empty()) return "";
  return "SET ROLE " + QuotedIdentifier(options.roleName);
}

PGconn* ConnectToServer(const PgApi& api, const dbxcommon::ServerLogin& login) {
  // Entries before dbname give way to a connection string in it; entries
  // after it win over the string, when they are not empty.
  const std::string options = SessionOptions(api, login);
  const LibpqHosts hosts = HostsForLibpq(login.hosts);
  const dbxcommon::DeadPeerSettings& deadPeer = dbxcommon::kDeadPeer;
  const std::string connectSeconds = std::to_string(dbxcommon::kConnectSeconds);
  const std::string idle = std::to_string(deadPeer.idleSeconds);
  const std::string interval = std::to_string(deadPeer.intervalSeconds);
  const std::string count = std::to_string(deadPeer.count);
  const std::string unacknowledged = std::to_string(deadPeer.unacknowledgedMilliseconds);
  const ivleaf::Wiped<std::string> password = login.password.Plain();
  const std::array<const char*, 15> keywords{"connect_timeout",
                                             "keepalives",
                                             "keepalives_idle",
                                             "keepalives_interval",
                                             "keepalives_count",
                                             "tcp_user_timeout",
                                             "application_name",
                                             "dbname",
                                             "host",
                                             "port",
                                             "user",
                                             "password",
                                             "client_encoding",
                                             "options",
                                             nullptr};
  const std::array<const char*, 15> values{connectSeconds.c_str(),
                                           "1",
                                           idle.c_str(),
                                           interval.c_str(),
                                           count.c_str(),
                                           unacknowledged.c_str(),
                                           "issueview",
                                           login.database.c_str(),
                                           hosts.host.c_str(),
                                           hosts.port.c_str(),
                                           login.user.c_str(),
                                           password.text.c_str(),
                                           "UTF8",
                                           options.c_str(),
                                           nullptr};
  PGconn* connection = api.connectdbParams(keywords.data(), values.data(), 1);
  if (connection != nullptr) TraceTarget(api, connection);
  return connection;
}

}  // namespace pgdrv
