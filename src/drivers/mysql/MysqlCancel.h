#pragma once
// The server's own way to stop a statement as the engine's request of the
// base's cancel (see dbxcommon/CallCanceller.h): KILL QUERY with the
// session's thread id, sent on a second login of the same user to the same
// host (against a server that accepts the connection and never answers, a
// stopped server, that login waits until its timeout, kBreakAfter). A cancel
// whose call ended on its own waits for its last KILL (the session's
// kWaitForCancelRequest), so that it cannot stop the session's next
// statement.

#include <string>

#include "MysqlApi.h"
#include "dbxcommon/CallCanceller.h"
#include "dbxcommon/HostList.h"
#include "ivleaf/Wiping.h"

namespace mysqldrv {

using dbxcommon::Host;

// What the second login needs: the host that took the session, and the login.
struct KillLogin {
  Host host;
  std::string user;
  ivleaf::SealedText password;
};

// The request that stops the statement of `handle`, logged in to
// `login.host`. It holds what it uses.
dbxcommon::CallCanceller::Request KillRequest(const MysqlApi& api, MYSQL* handle, KillLogin login);

}  // namespace mysqldrv
