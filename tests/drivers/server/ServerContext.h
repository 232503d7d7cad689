#pragma once
// What the common tests of the server engines (this folder) ask of an
// engine: its driver library, the login to a test server, the statements
// and the server-side probes the tests read, and the texts its failures
// give. Each server engine's folder writes one context
// (tests/drivers/<engine>/<Engine>ServerContext.cpp) that defines
// TheServer(), and adds it with iv_add_server_context(): the common tests
// are built once for each, and never name an engine.

#include <map>
#include <string>
#include <vector>

namespace iv::servertest {

// A test server's settings: the KEY=value lines of the env file its script
// writes in its folder.
using Env = std::map<std::string, std::string>;

// What a connection logs in with; a HostName option only where it is not
// empty.
struct ServerLogin {
  std::string hostName;
  std::string database;
  std::string user;
  std::string password;
};

// A login the server or the client library refuses, and the parts its text
// must hold.
struct RefusedLogin {
  std::string label;
  ServerLogin login;
  std::vector<std::string> parts;
};

class ServerContext {
 public:
  virtual ~ServerContext() = default;

  // The engine's name, as the tests' names give it.
  virtual std::string Name() const = 0;
  // The driver library, its entry point and the client library it is handed.
  virtual const char* Library() const = 0;
  virtual const char* Entry() const = 0;
  virtual const char* VendorLib() const = 0;

  // The shared test server's folder (the fixture's); the script that runs
  // test servers (`script start|stop|pause|resume|freeze|thaw DIR`); a
  // folder for a server of a test's own, for `purpose`.
  virtual std::string SharedFolder() const = 0;
  virtual std::string Script() const = 0;
  virtual std::string OwnFolder(const std::string& purpose) const = 0;
  // The script's commands that restart a running server, ending every
  // session.
  virtual std::vector<std::string> RestartCommands() const = 0;

  // The server's TCP port on 127.0.0.1.
  virtual int Port(const Env& env) const = 0;
  // The test role's login on the server of `env`; through `host`:`port`
  // when `port` is not 0.
  virtual ServerLogin Login(const Env& env, const std::string& host = "", int port = 0) const = 0;
  // Logins refused, with a server at `silentPort` that takes connections
  // and never answers and nothing listening at `closedPort`.
  virtual std::vector<RefusedLogin> RefusedLogins(const Env& env, int silentPort,
                                                  int closedPort) const = 0;

  // The test table's rows in order, and the first one's value.
  virtual std::string FirstRowQuery() const = 0;
  virtual std::string FirstRow() const = 0;
  // The session's own id as text.
  virtual std::string SessionQuery() const = 0;
  // A statement that sleeps for ten minutes in the server; one that gives a
  // value after a minute.
  virtual std::string SleepQuery() const = 0;
  virtual std::string MinuteQuery() const = 0;
  // Whether a query runs at its cursor's first row (a server cursor)
  // rather than at its execute or either.
  virtual bool RunsAtTheFirstRow() const = 0;

  // Probes of the server of `env`, as its administrator: whether session
  // `id` sleeps in SleepQuery(); whether it runs MinuteQuery(); ends the
  // session (true when the server says it did); whether it is gone.
  virtual bool Sleeping(const Env& env, const std::string& id) const = 0;
  virtual bool RunningTheMinute(const Env& env, const std::string& id) const = 0;
  virtual bool EndSession(const Env& env, const std::string& id) const = 0;
  virtual bool SessionGone(const Env& env, const std::string& id) const = 0;

  // The server's text for a statement it stopped on a cancel; a part of its
  // text for a statement whose session it ended while it ran; parts of the
  // texts of the first two statements while the server is down ("" for any
  // text).
  virtual std::string CancelledText() const = 0;
  virtual std::string EndedWhileRunningText() const = 0;
  virtual std::vector<std::string> TextsWhileDown() const = 0;
};

// The engine's context, which its context file defines.
const ServerContext& TheServer();

}  // namespace iv::servertest
