/*
 * Reads a comma-separated host setting into a list of hosts in the order given, and writes a
 * single host as text. One entry that cannot be read fails the entire list and is named in the
 * error.
 */
#include "dbxcommon/HostList.h"

#include "dbxcommon/ParseNumber.h"
#include "ivleaf/Blanks.h"

namespace dbxcommon {
namespace {

std::string_view Trimmed(std::string_view text) {
  return ivleaf::Trimmed(text, ivleaf::IsWhiteSpace);
}

bool ParsePort(std::string_view text, unsigned* port) {
  if (text.empty() || text.front() == '-') return false;
  const std::optional<std::int64_t> number = ParseWholeNumber(text);
  // Port 0 is refused, since HostText takes 0 to mean that no port is set.
  if (!number || *number < 1 || *number > 65535) return false;
  *port = static_cast<unsigned>(*number);
  return true;
}

// The entry must not be empty, because front() is called at once; ParseHostList tests that first.
// "[::1]:5432" gives the host ::1 and port 5432.
bool ParseEntry(std::string_view entry, Host* host) {
  if (entry.front() == '/') {
    host->socket = std::string(entry);
    return true;
  }
  if (entry.front() == '[') {
    const std::size_t close = entry.find(']');
    // A close at 1 is "[]", brackets without an address.
    if (close == std::string_view::npos || close == 1) return false;
    host->host = std::string(entry.substr(1, close - 1));
    const std::string_view rest = entry.substr(close + 1);
    if (rest.empty()) return true;
    return rest.front() == ':' && ParsePort(rest.substr(1), &host->port);
  }
  const std::size_t colon = entry.find(':');
  // More than one colon: an IPv6 address without a port.
  if (colon == std::string_view::npos || entry.find(':', colon + 1) != std::string_view::npos) {
    host->host = std::string(entry);
    return true;
  }
  host->host = std::string(entry.substr(0, colon));
  return !host->host.empty() && ParsePort(entry.substr(colon + 1), &host->port);
}

}  // namespace

std::optional<std::vector<Host>> ParseHostList(std::string_view hostName, std::string* error) {
  std::vector<Host> hosts;
  // A blank setting is one default host, not an empty list.
  if (Trimmed(hostName).empty()) return std::vector<Host>{Host{}};
  while (true) {
    const std::size_t comma = hostName.find(',');
    // Without a comma the count is npos, which takes all that is left. A trailing comma, as in
    // "a,", leaves an empty entry and is refused.
    const std::string_view entry = Trimmed(hostName.substr(0, comma));
    Host host;
    if (entry.empty() || !ParseEntry(entry, &host)) {
      *error = "HostName '" + std::string(Trimmed(hostName.substr(0, comma))) +
               "' is not a host, host:port or socket path";
      return std::nullopt;
    }
    hosts.push_back(std::move(host));
    if (comma == std::string_view::npos) break;
    hostName.remove_prefix(comma + 1);
  }
  return hosts;
}

std::string HostText(const Host& host) {
  if (!host.socket.empty()) return host.socket;
  std::string text = host.host.empty() ? std::string("localhost") : host.host;
  if (host.port != 0) text.append(":").append(std::to_string(host.port));
  return text;
}

}  // namespace dbxcommon
