#pragma once
// A login to a PostgreSQL server through libpq, with the login handed over
// as parameters (never as a connection string), its client encoding UTF-8,
// read-only, and the settings the driver reads values by.

#include <string>

#include "PgApi.h"
#include "dbxcommon/ServerSession.h"

namespace pgdrv {

// libpq's connection for `login`, logged in or failed (PQstatus tells);
// null when libpq could not allocate one. `login.database` is a database
// name, a connection URI or key=value pairs, as libpq reads them; an empty
// user or password leaves it to libpq's own defaults (environment,
// ~/.pgpass). A connect timeout and the dead-peer settings
// (dbxcommon/SocketOptions.h) apply unless the database's connection string
// says otherwise. The trace names where the login went.
PGconn* ConnectToServer(const PgApi& api, const dbxcommon::ServerLogin& login);

// What runs after each login: SET ROLE when a role is given, else nothing.
std::string SessionSetup(const dbxcommon::ServerOptions& options);

}  // namespace pgdrv
