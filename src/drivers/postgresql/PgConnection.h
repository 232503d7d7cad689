#pragma once
// The connection object: one session on a PostgreSQL server (PgSession.h,
// logged in as PgLogin.h says), kept by the driver base's server connection
// with its options (dbxcommon/ServerConnection.h), and cancelled by libpq's
// cancel request, then, when the call has not ended 2 s later, by shutting
// the session's socket down (PgCancel.h).

#include "PgCommand.h"
#include "PgSession.h"
#include "dbxcommon/ServerConnection.h"

namespace pgdrv {

using PgConnection = dbxcommon::ServerConnection<Session, PgCommand>;

}  // namespace pgdrv
