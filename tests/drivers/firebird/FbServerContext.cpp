// The Firebird engine's context of the common server tests (drivers/server):
// the Firebird driver on the throwaway servers of fb_server.sh, the
// administrator's probes (the engine's monitoring tables) through the server
// script.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drivers/server/ServerContext.h"

namespace iv::servertest {
namespace {

// Runs `sql` as the administrator of the server in `folder`: what isql
// printed, its blanks and headings dropped (a one-value answer is the value).
std::string AdminSql(const std::string& folder, const std::string& sql) {
  // The statements and the answer go through files: the names of the
  // monitoring tables hold "$".
  const std::string in = folder + "/question-" + std::to_string(getpid());
  const std::string out = folder + "/answer-" + std::to_string(getpid());
  if (FILE* file = std::fopen(in.c_str(), "w")) {
    std::fprintf(file, "set heading off;\n%s;\n", sql.c_str());
    std::fclose(file);
  }
  const std::string run =
      std::string(IV_FB_SERVER) + " sql '" + folder + "' < '" + in + "' > '" + out + "' 2>&1";
  const int status = std::system(run.c_str());
  std::string answer;
  if (FILE* file = std::fopen(out.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      answer.append(buffer, n);
    }
    std::fclose(file);
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
  if (status != 0) ADD_FAILURE() << "isql failed: " << answer;
  std::string trimmed;
  for (const char c : answer) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') trimmed += c;
  }
  return trimmed;
}

// Rows without end in practice: the engine has no sleep, so a long statement
// is a count over the system table of fields joined to itself (some 10^10
// rows), done at the first row.
constexpr const char* kLongCount =
    "select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d";

class FbServerContext final : public ServerContext {
 public:
  std::string Name() const override { return "Firebird"; }
  const char* Library() const override { return IV_FB_DRIVER_PATH; }
  const char* Entry() const override { return "getSQLDriverFIREBIRD"; }
  const char* VendorLib() const override { return "libfbclient.so.2"; }

  std::string SharedFolder() const override { return IV_FB_DIR; }
  std::string Script() const override { return IV_FB_SERVER; }
  std::string OwnFolder(const std::string& purpose) const override {
    return std::string(IV_FB_DIR) + "-" + purpose + "-" + std::to_string(getpid());
  }
  // The script stops the server and starts it again on its port.
  std::vector<std::string> RestartCommands() const override { return {"pause", "resume"}; }

  int Port(const Env& env) const override { return std::stoi(env.at("FB_PORT")); }
  // The host and port are a part of the database's name.
  ServerLogin Login(const Env& env, const std::string& host, int port) const override {
    const std::string server =
        port != 0 ? host + "/" + std::to_string(port) : env.at("FB_HOST") + "/" + env.at("FB_PORT");
    return {"", server + ":" + env.at("FB_PATH"), env.at("FB_USER"), env.at("FB_PASSWORD")};
  }
  std::vector<RefusedLogin> RefusedLogins(const Env& env, int silentPort,
                                          int closedPort) const override {
    const ServerLogin login = Login(env, "", 0);
    const auto with = [&](const std::string& database, const std::string& password) {
      return ServerLogin{"", database.empty() ? login.database : database, login.user,
                         password.empty() ? login.password : password};
    };
    const std::string server = env.at("FB_HOST") + "/" + env.at("FB_PORT");
    return {
        {"wrong password",
         with("", "not-" + login.password),
         {"Your user name and password are not defined"}},
        {"missing database file",
         with(server + ":" + env.at("FB_PATH") + ".missing", ""),
         {"I/O error", ".missing"}},
        {"nothing listening",
         with("127.0.0.1/" + std::to_string(closedPort) + ":/no.fdb", ""),
         {"Unable to complete network request to host \"127.0.0.1\""}},
        // The connect timeout (10 s) ends the wait.
        {"a port that never answers",
         with("127.0.0.1/" + std::to_string(silentPort) + ":/no.fdb", ""),
         {"connection rejected by remote interface"}},
    };
  }

  std::string FirstRowQuery() const override {
    return "select ISSUE_DATA from zorud21 order by id";
  }
  std::string FirstRow() const override { return "first row from Firebird"; }
  std::string SessionQuery() const override {
    return "select current_connection from rdb$database";
  }
  std::string SleepQuery() const override { return kLongCount; }
  std::string MinuteQuery() const override { return kLongCount; }
  // A count is made at the first fetch; the execute returns at once.
  bool RunsAtTheFirstRow() const override { return true; }

  bool Sleeping(const Env&, const std::string& id) const override {
    return AdminSql(IV_FB_DIR, "select count(*) from mon$statements where mon$attachment_id = " +
                                   id + " and mon$state = 1") == "1";
  }
  bool RunningTheMinute(const Env& env, const std::string& id) const override {
    return Sleeping(env, id);
  }
  // The engine ends an attachment whose row of mon$attachments is deleted.
  bool EndSession(const Env&, const std::string& id) const override {
    AdminSql(IV_FB_DIR,
             "delete from mon$attachments where mon$attachment_id = " + id + ";\ncommit");
    return true;
  }
  bool SessionGone(const Env&, const std::string& id) const override {
    return AdminSql(IV_FB_DIR,
                    "select count(*) from mon$attachments where mon$attachment_id = " + id) == "0";
  }

  std::string CancelledText() const override { return "operation was cancelled"; }
  std::string EndedWhileRunningText() const override { return "connection shutdown"; }
  // Each statement finds the attachment lost and cannot attach again.
  std::vector<std::string> TextsWhileDown() const override {
    return {"Unable to complete network request", "Unable to complete network request"};
  }
};

}  // namespace

const ServerContext& TheServer() {
  static const FbServerContext context;
  return context;
}

}  // namespace iv::servertest
