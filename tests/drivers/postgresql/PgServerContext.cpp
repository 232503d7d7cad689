// The PostgreSQL engine's context of the common server tests
// (drivers/server): the PostgreSQL driver on the throwaway servers of
// pg_server.sh, the superuser's probes through libpq over the socket.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PgFixture.h"
#include "drivers/server/ServerContext.h"

namespace iv::servertest {
namespace {

using pgtest::AdminOf;
using pgtest::AdminValue;

// The one value of `sql` as the superuser of the server of `env`.
std::string Admin(const Env& env, const std::string& sql) {
  return AdminValue(AdminOf(env).get(), sql);
}

class PgServerContext final : public ServerContext {
 public:
  std::string Name() const override { return "PostgreSQL"; }
  const char* Library() const override { return IV_PG_DRIVER_PATH; }
  const char* Entry() const override { return "getSQLDriverPOSTGRESQL"; }
  const char* VendorLib() const override { return pgtest::kVendorLib; }

  std::string SharedFolder() const override { return IV_PG_DIR; }
  std::string Script() const override { return IV_PG_SERVER; }
  std::string OwnFolder(const std::string& purpose) const override {
    return (std::filesystem::path(IV_PG_DIR).parent_path() / ("pg-" + purpose)).string();
  }
  // A fast shutdown, every session ended, and a start.
  std::vector<std::string> RestartCommands() const override { return {"restart"}; }

  int Port(const Env& env) const override { return std::atoi(env.at("PGPORT").c_str()); }
  // Host and port in a key=value Database, as a user may write it.
  ServerLogin Login(const Env& env, const std::string& host, int port) const override {
    return {"",
            "host=" + (port != 0 ? host : env.at("PGHOST")) +
                " port=" + (port != 0 ? std::to_string(port) : env.at("PGPORT")) +
                " dbname=" + env.at("PGDATABASE"),
            env.at("PGUSER"), env.at("PGPASSWORD")};
  }
  std::vector<RefusedLogin> RefusedLogins(const Env& env, int silentPort,
                                          int /*closedPort*/) const override {
    const std::string user = env.at("PGUSER");
    const std::string password = env.at("PGPASSWORD");
    const std::string at = "host=" + env.at("PGHOST") + " port=" + env.at("PGPORT");
    const auto refused = [&](const std::string& database, const std::string& used,
                             const std::string& part) {
      return RefusedLogin{database, {"", database, user, used}, {part}};
    };
    return {
        refused(at + " dbname=issueview_test", "not-" + password,
                "password authentication failed for user \"issueview\""),
        refused(at + " dbname=no_such_database", password,
                "database \"no_such_database\" does not exist"),
        refused("host=no-such-host.invalid dbname=issueview_test", password,
                "could not translate host name"),
        refused("host=127.0.0.1 port=1 dbname=issueview_test", password, "Connection refused"),
        // The connection string may shorten the driver's connect timeout.
        refused("host=127.0.0.1 port=" + std::to_string(silentPort) +
                    " connect_timeout=2 dbname=issueview_test",
                password, "timeout expired"),
    };
  }

  std::string FirstRowQuery() const override {
    return "SELECT ISSUE_DATA FROM zorud21 ORDER BY id";
  }
  std::string FirstRow() const override { return "first row from PostgreSQL"; }
  std::string SessionQuery() const override { return "SELECT pg_backend_pid()::text"; }
  std::string SleepQuery() const override { return "SELECT pg_sleep(600)"; }
  std::string MinuteQuery() const override {
    return "SELECT 'slept'::text FROM pg_sleep(60) AS lost_while_running";
  }
  // Through a server cursor, fetched in sets.
  bool RunsAtTheFirstRow() const override { return true; }

  bool Sleeping(const Env& env, const std::string& id) const override {
    return Admin(env, "SELECT coalesce(max(wait_event), '') FROM pg_stat_activity WHERE pid = " +
                          id) == "PgSleep";
  }
  // The query runs as its rows are fetched.
  bool RunningTheMinute(const Env& env, const std::string& id) const override {
    return Admin(env, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + id +
                          " AND state = 'active' AND query LIKE 'FETCH%'") == "1";
  }
  bool EndSession(const Env& env, const std::string& id) const override {
    return Admin(env, "SELECT pg_terminate_backend(" + id + ")") == "t";
  }
  bool SessionGone(const Env& env, const std::string& id) const override {
    return Admin(env, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + id) == "0";
  }

  std::string CancelledText() const override { return "canceling statement due to user request"; }
  std::string EndedWhileRunningText() const override {
    return "terminating connection due to administrator command";
  }
  // The first statement finds the connection lost; the next cannot log in.
  std::vector<std::string> TextsWhileDown() const override { return {"", "Connection refused"}; }
};

}  // namespace

const ServerContext& TheServer() {
  static const PgServerContext context;
  return context;
}

}  // namespace iv::servertest
