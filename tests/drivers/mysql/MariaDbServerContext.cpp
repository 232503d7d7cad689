// The MariaDB engine's context of the common server tests (drivers/server):
// the MariaDB/MySQL driver on the throwaway servers of mariadb_server.sh,
// the administrator's probes through the server script.

#include <unistd.h>

#include <string>
#include <vector>

#include "MysqlFixture.h"
#include "drivers/server/ServerContext.h"

namespace iv::servertest {
namespace {

using mysqltest::AdminSql;

// The administrator's probes run on the shared test server.
std::string ProcessCount(const std::string& id, const std::string& state = "") {
  return AdminSql(IV_MARIADB_DIR,
                  "SELECT COUNT(*) FROM information_schema.processlist WHERE id = " + id +
                      (state.empty() ? "" : " AND state = '" + state + "'"));
}

class MariaDbServerContext final : public ServerContext {
 public:
  std::string Name() const override { return "MariaDB"; }
  const char* Library() const override { return IV_MYSQL_DRIVER_PATH; }
  const char* Entry() const override { return "getSQLDriverMYSQL"; }
  const char* VendorLib() const override { return mysqltest::kVendorLib; }

  std::string SharedFolder() const override { return IV_MARIADB_DIR; }
  std::string Script() const override { return IV_MARIADB_SERVER; }
  std::string OwnFolder(const std::string& purpose) const override {
    return std::string(IV_MARIADB_DIR) + "-" + purpose + "-" + std::to_string(getpid());
  }
  // The script stops the server and starts it again on its port.
  std::vector<std::string> RestartCommands() const override { return {"pause", "resume"}; }

  int Port(const Env& env) const override { return std::stoi(env.at("MARIADB_PORT")); }
  // The host and port in HostName, handed over before the login as the
  // program does.
  ServerLogin Login(const Env& env, const std::string& host, int port) const override {
    return {port != 0 ? host + ":" + std::to_string(port)
                      : env.at("MARIADB_HOST") + ":" + env.at("MARIADB_PORT"),
            env.at("MARIADB_DATABASE"), env.at("MARIADB_USER"), env.at("MARIADB_PASSWORD")};
  }
  std::vector<RefusedLogin> RefusedLogins(const Env& env, int silentPort,
                                          int closedPort) const override {
    const ServerLogin login = Login(env, "", 0);
    const std::string closed = "127.0.0.1:" + std::to_string(closedPort);
    const auto refused = [&](const std::string& hostName, const std::string& database,
                             const std::string& password, std::vector<std::string> parts) {
      const ServerLogin used{hostName.empty() ? login.hostName : hostName,
                             database.empty() ? login.database : database, login.user,
                             password.empty() ? login.password : password};
      return RefusedLogin{hostName + " " + database, used, std::move(parts)};
    };
    return {
        refused("", "", "not-" + login.password,
                {"Access denied for user 'issueview'@", "(using password: YES)"}),
        refused("", "no_such_database", "",
                {"Access denied for user 'issueview'@'%' to database 'no_such_database'"}),
        refused("no-such-host.invalid", "", "", {"Unknown server host 'no-such-host.invalid'"}),
        refused(closed, "", "", {"Can't connect to server on '127.0.0.1'"}),
        refused("127.0.0.1:" + std::to_string(silentPort), "", "",
                {"Lost connection", "handshake"}),
        // Every host of a list that fails, each with its own words.
        refused(closed + ",no-such-host.invalid", "", "",
                {closed + ": Can't connect to server on '127.0.0.1'",
                 "\nno-such-host.invalid: Unknown server host 'no-such-host.invalid'"}),
        refused("a:b", "", "", {"HostName 'a:b' is not a host, host:port or socket path"}),
    };
  }

  std::string FirstRowQuery() const override {
    return "select ISSUE_DATA from zorud21 order by id";
  }
  std::string FirstRow() const override { return "first row from MariaDB"; }
  std::string SessionQuery() const override { return "select connection_id()"; }
  std::string SleepQuery() const override { return "select sleep(600)"; }
  std::string MinuteQuery() const override { return "select sleep(60) as lost_while_running"; }
  // A query's one row is made after its sleep: the failure comes with the
  // execute or with the first row.
  bool RunsAtTheFirstRow() const override { return false; }

  bool Sleeping(const Env&, const std::string& id) const override {
    return ProcessCount(id, "User sleep") == "1\n";
  }
  bool RunningTheMinute(const Env& env, const std::string& id) const override {
    return Sleeping(env, id);
  }
  bool EndSession(const Env&, const std::string& id) const override {
    std::string error;
    return mariadbtest::AdminSql(IV_MARIADB_DIR, "KILL " + id, "", nullptr, &error);
  }
  bool SessionGone(const Env&, const std::string& id) const override {
    return ProcessCount(id) == "0\n";
  }

  std::string CancelledText() const override { return "Query execution was interrupted"; }
  std::string EndedWhileRunningText() const override { return "Lost connection"; }
  // Each statement finds the connection lost and cannot log in again.
  std::vector<std::string> TextsWhileDown() const override {
    return {"Can't connect to server on '127.0.0.1'", "Can't connect to server on '127.0.0.1'"};
  }
};

}  // namespace

const ServerContext& TheServer() {
  static const MariaDbServerContext context;
  return context;
}

}  // namespace iv::servertest
