#pragma once
// What the driver reads of a database's name as Firebird takes it:
// "host:path", "host/port:path", "inet://host:port/path", or a local path
// (opened embedded; "C:\..." is a path too).

#include <string_view>

namespace fbdrv {

// Firebird's own port, where a name gives none.
inline constexpr int kDefaultPort = 3050;

// The TCP port the client library connects to for `database`: the one it
// names, kDefaultPort for a host without one, 0 for a local path or a port
// given as a service name (then any port).
int ServerPort(std::string_view database);

}  // namespace fbdrv
