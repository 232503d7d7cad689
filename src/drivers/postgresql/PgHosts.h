#pragma once
// HostName as libpq takes it: the hosts of the list (dbxcommon/HostList.h),
// names, addresses or socket folders, as libpq's comma-separated host list,
// and their ports as its port list, so that HostName is read as the MySQL
// driver reads it ("db1:5433,[::1]:5434,/run/postgresql").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbxcommon/HostList.h"

namespace pgdrv {

struct LibpqHosts {
  std::string host;  // libpq's "host": empty for its default
  // libpq's "port": one entry a host, empty for a host without a port (then
  // libpq's default); empty as a whole when no host names a port, so that a
  // port in the database's connection string (or PGPORT) applies.
  std::string port;
};

// The lists of `hosts`.
LibpqHosts HostsForLibpq(const std::vector<dbxcommon::Host>& hosts);
// The lists of `hostName`; null, with *error set, for an entry that is no
// host, host:port or path.
std::optional<LibpqHosts> HostsForLibpq(std::string_view hostName, std::string* error);

}  // namespace pgdrv
