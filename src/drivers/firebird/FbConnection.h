#pragma once
// The connection object: one attachment to a Firebird database, embedded or
// on a server, with the login handed over as arguments (never put into a
// text), in UTF8, every statement in a read-only transaction
// (FbSession.h). The connection's Database names the database as Firebird
// does (host:path, host/port:path, or a local file, opened without a
// server when the engine's embedded plugin is installed); HostName is not
// used, as the host is a part of Database.

#include "FbCommand.h"
#include "FbSession.h"
#include "dbxcommon/ServerConnection.h"

namespace fbdrv {

using FbConnection = dbxcommon::ServerConnection<FbSession, FbCommand>;

}  // namespace fbdrv
