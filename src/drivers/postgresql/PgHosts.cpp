/*
 * Turns hosts into two comma-separated strings with matching positions, so that the nth port
 * belongs to the nth host; db1:5433 and db2 give the ports "5433,".
 */
#include "PgHosts.h"

namespace pgdrv {

std::optional<LibpqHosts> HostsForLibpq(std::string_view hostName, std::string* error) {
  const std::optional<std::vector<dbxcommon::Host>> hosts =
      dbxcommon::ParseHostList(hostName, error);
  if (!hosts) return std::nullopt;
  return HostsForLibpq(*hosts);
}

LibpqHosts HostsForLibpq(const std::vector<dbxcommon::Host>& hosts) {
  LibpqHosts lists;
  bool anyPort = false;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    const dbxcommon::Host& host = hosts[i];
    if (i > 0) {
      lists.host += ',';
      lists.port += ',';
    }
    // A path is a socket's folder, which libpq takes as a host.
    lists.host += host.socket.empty() ? host.host : host.socket;
    if (host.port != 0) {
      lists.port += std::to_string(host.port);
      anyPort = true;
    }
  }
  // Without a port, two hosts would leave "," here, which is not an empty list.
  if (!anyPort) lists.port.clear();
  return lists;
}

}  // namespace pgdrv
