#pragma once
// The session every server engine's driver builds on: one login to a server,
// shared by the connection object, its commands and their cursors (so it
// ends only after the last of them is released). It keeps the login and the
// connection's options for the logins to come, counts its generations (a
// cursor belongs to one, and is stale once the next begins), logs in again
// once when a call finds the connection lost, and gives the text of a failed
// call by one rule. A driver gives its engine's login and how its client
// library reports a lost connection.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbx/DbxDriver.h"
#include "dbxcommon/CallCanceller.h"
#include "dbxcommon/HostList.h"
#include "ivleaf/Wiping.h"

namespace dbxcommon {

// The connection options a server driver keeps for its logins.
struct ServerOptions {
  std::string hostName;             // HostName: the servers to try (HostList.h)
  std::string roleName;             // RoleName: the role taken after the login
  std::optional<bool> waitOnLocks;  // WaitOnLocks; the server's own setting when not given
  dbx::IsolationLevel isolation = dbx::IsolationLevel::ReadCommitted;  // TransIsolation

  // Keeps the option the interface hands over; the others mean nothing here.
  void Set(dbx::ConnectionOption option, std::int64_t value);
  void Set(dbx::ConnectionOption option, const char* value);
};

// What a session logs in with, each time.
struct ServerLogin {
  std::vector<Host> hosts;  // of options.hostName, tried in order; never empty
  std::string database;     // as the connection's Database gives it; may be empty
  std::string user;         // empty: the client library's default
  ivleaf::SealedText password;
  ServerOptions options;
};

// The login of connect(database, user, password) under `options`; null, with
// *error set, when HostName is no list of hosts.
std::optional<ServerLogin> MakeServerLogin(const ServerOptions& options, const char* database,
                                           const char* user, const char* password,
                                           std::string* error);

class ServerSession {
 public:
  virtual ~ServerSession() = default;
  ServerSession(const ServerSession&) = delete;
  ServerSession& operator=(const ServerSession&) = delete;

  const ServerLogin& login() const { return login_; }
  // How another thread stops a call of this session (CallCanceller.h).
  CallCanceller& canceller() const { return *canceller_; }

  // The generation of the session: a cursor made now belongs to it.
  std::uint64_t generation() const { return generation_; }

  // Logs in: at the connect, and again when the connection was found lost.
  // Each login begins a generation and forgets a silence found before. On
  // failure *error is the engine's reason.
  dbx::Status LogIn(std::string* error) {
    NextGeneration();
    silent_ = false;
    return Connect(error);
  }

 protected:
  // `cancelWords`: the engine's own text for a statement stopped by a
  // cancel, said when a cancel ended a call by shutting its connection
  // down.
  ServerSession(ServerLogin login, std::shared_ptr<CallCanceller> canceller,
                const char* cancelWords)
      : login_(std::move(login)), canceller_(std::move(canceller)), cancelWords_(cancelWords) {}

  // The engine's login: the first one, or a new one in place of a lost
  // connection (what is left of that is closed first). Once logged in, the
  // session arms the canceller (Arm).
  virtual dbx::Status Connect(std::string* error) = 0;
  // Whether the client library reports the connection of the call that has
  // just failed as lost (the server restarted or ended the session since the
  // last call).
  virtual bool Lost() const = 0;

  // Begins the next generation: the cursors made so far are stale.
  void NextGeneration() { ++generation_; }

  // The canceller, once logged in on `socket` (kNoSocket when the client
  // library gives none): `request` is the engine's way to stop the call
  // under way (empty: none). Disarm before the connection is reset or
  // closed.
  void Arm(Socket socket, CallCanceller::Request request) {
    canceller_->Arm(this, socket, std::move(request));
  }
  void Disarm() { canceller_->Disarm(this); }

  // Runs `attempt` (a call to the server; returns true when it succeeded).
  // When it failed on a connection found lost by itself (Lost(), and neither
  // a cancel nor the server's silence ended it), logs in again and runs it
  // once more: sound for calls that change nothing on the server, or whose
  // effect died with the lost session. False only when that login failed,
  // with *error its reason; what the attempt gave is the caller's to read.
  template <class Attempt>
  bool OnceMoreIfLost(Attempt&& attempt, std::string* error) {
    if (attempt() || EndedHere() || !Lost()) return true;
    if (LogIn(error) != dbx::kSuccess) return false;
    attempt();
    return true;
  }

  // The server sent nothing for kSilenceSeconds (ServerSilence.h): the
  // engine has closed the connection, and the next statement logs in again.
  void MarkSilent() { silent_ = true; }
  bool Silent() const { return silent_; }
  // Whether the connection was shut down by a cancel since the last login:
  // it is dead, whatever the client library says.
  bool ShutDownByCancel() const { return canceller_->ShutDownSinceArmed(); }
  // Whether the last call was ended here, by a cancel that shut its
  // connection down or by the server's silence: such a connection is never
  // tried again.
  bool EndedHere() const { return canceller_->ClosedByCancel() || silent_; }

  // The text of the call that failed: the cancel's text when a cancel shut
  // its connection down, kServerSilent after the server's silence, else
  // `engineText` (the server's or the client library's), kNoAnswer when
  // that is empty.
  std::string FailureText(std::string engineText) const;

 private:
  ServerLogin login_;
  std::shared_ptr<CallCanceller> canceller_;
  const char* cancelWords_;
  std::uint64_t generation_ = 0;
  bool silent_ = false;
};

}  // namespace dbxcommon
