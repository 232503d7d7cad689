#pragma once
// How another thread stops the call under way on a session: the base's cancel
// (see dbxcommon/CallCanceller.h) with the server's own way as the engine's
// request: KILL QUERY with the session's thread id, sent on a second login of
// the same user to the same host (against a server that accepts the
// connection and never answers, a stopped server, that login waits until its
// timeout, kBreakAfter). A cancel whose call ended on its own waits for its
// last KILL, so that it cannot stop the session's next statement.

#include <string>

#include "MysqlApi.h"
#include "dbxcommon/CallCanceller.h"
#include "dbxcommon/HostList.h"
#include "ivleaf/Wiping.h"

namespace mysqldrv {

using dbxcommon::Host;

// The text of a call ended by shutting down its connection.
inline constexpr const char* kCancelledByClosing =
    "Query execution was interrupted: the server did not answer, so the connection was closed";

// What the second login needs: the host that took the session, and the login.
struct KillLogin {
  Host host;
  std::string user;
  ivleaf::SealedText password;
};

class Canceller : public dbxcommon::CallCanceller {
 public:
  explicit Canceller(const MysqlApi& api) : CallCanceller(/*waitForRequest=*/true), api_(api) {}

  // The owning thread, once `handle` has logged in to `login.host`: keeps
  // what a cancel needs. Disarm (the base's) before the handle is closed.
  void Arm(MYSQL* handle, KillLogin login);

 private:
  const MysqlApi& api_;
};

}  // namespace mysqldrv
