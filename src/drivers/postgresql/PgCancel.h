#pragma once
// libpq's cancel request (PQcancel) as the engine's request of the base's
// cancel (see dbxcommon/CallCanceller.h). Against a server that accepts the
// request's connection and never answers (a stopped server), PQcancel waits
// for good: a cancel never waits for it.

#include "PgApi.h"
#include "dbxcommon/CallCanceller.h"

namespace pgdrv {

// The request that stops the statement of `connection`, logged in; empty
// when libpq cannot make one. It holds what it uses.
dbxcommon::CallCanceller::Request CancelRequest(const PgApi& api, PGconn* connection);

}  // namespace pgdrv
