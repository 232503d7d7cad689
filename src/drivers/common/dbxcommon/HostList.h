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

// How a failure names `host`: its socket's path, or "name:port" ("localhost"
// for the default host, no port for the default port).
std::string HostText(const Host& host);

// Runs `logIn(host, &failure)` on each of `hosts` in turn until one returns
// true: true. Else false with *error the failures, one line a host, each
// after its HostText when there are several.
template <class LogIn>
bool TryEachHost(const std::vector<Host>& hosts, LogIn&& logIn, std::string* error) {
  std::string errors;
  for (const Host& host : hosts) {
    std::string failure;
    if (logIn(host, &failure)) return true;
    if (!errors.empty()) errors.append("\n");
    if (hosts.size() > 1) errors.append(HostText(host)).append(": ");
    errors.append(failure);
  }
  *error = errors;
  return false;
}

}  // namespace dbxcommon
