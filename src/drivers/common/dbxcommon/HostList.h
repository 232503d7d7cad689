#pragma once
// The servers a connection's HostName names, in the order they are tried:
// entries separated by commas, each a host name or address, "host:port",
// "[IPv6 address]:port", or the path of a server's socket or of its folder
// ("/run/..."). The drivers of server engines read HostName alike.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbxcommon {

struct Host {
  std::string host;    // empty: the client library's default (the local socket)
  unsigned port = 0;   // 0: the client library's default (3306, 5432)
  std::string socket;  // a path ("/..."); host and port are then unused
};

// The hosts of `hostName`; one default host when it is empty. Null, with
// *error set, for an entry that is empty or has a port that is no number
// from 1 to 65535.
std::optional<std::vector<Host>> ParseHostList(std::string_view hostName, std::string* error);

}  // namespace dbxcommon
