#pragma once
// The connection object: one session on a MariaDB or MySQL server
// (MysqlSession.h), logged in with the login handed over as arguments (never
// put into a text), in utf8mb4, and read-only; kept by the driver base's
// server connection with its options (dbxcommon/ServerConnection.h), and
// cancelled by KILL QUERY on a second login, then, when the call has not
// ended 2 s later, by shutting the session's socket down (MysqlCancel.h).

#include "MysqlCommand.h"
#include "MysqlSession.h"
#include "dbxcommon/ServerConnection.h"

namespace mysqldrv {

using MysqlConnection = dbxcommon::ServerConnection<Session, MysqlCommand>;

}  // namespace mysqldrv
