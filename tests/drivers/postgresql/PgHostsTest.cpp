// HostName as libpq's host and port lists, read as the MySQL driver reads it.

#include <gtest/gtest.h>

#include "PgHosts.h"

namespace pgdrv {
namespace {

TEST(PgHostsTest, HostNameBecomesLibpqsHostAndPortLists) {
  const struct {
    const char* hostName;
    const char* host;
    // Either empty, when no entry names a port, or one item per host in the same order, with an
    // empty item for libpq's default port. So "db1,db2:5433" gives ",5433"; a lone "5433" would
    // apply to both hosts.
    const char* port;
  } cases[] = {
      {"", "", ""},
      {"db.example.org", "db.example.org", ""},
      {"db.example.org:5433", "db.example.org", "5433"},
      {"::1", "::1", ""},
      {"[::1]:5434", "::1", "5434"},
      {"[fe80::1%eth0]", "fe80::1%eth0", ""},
      {"/var/run/postgresql", "/var/run/postgresql", ""},
      {"db1, db2 ,db3", "db1,db2,db3", ""},
      {"db1:5433,[::1]:5434,/run/postgresql", "db1,::1,/run/postgresql", "5433,5434,"},
      {"db1,db2:5433", "db1,db2", ",5433"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostName);
    std::string error;
    const auto lists = HostsForLibpq(c.hostName, &error);
    // Must be an ASSERT, as the next lines dereference the result; a failure also skips the
    // remaining cases.
    ASSERT_TRUE(lists) << error;
    EXPECT_EQ(lists->host, c.host);
    EXPECT_EQ(lists->port, c.port);
  }
  // An empty entry, an empty or non-numeric port, ports just outside 1 to 65535, and an unclosed
  // bracket each refuse the whole list.
  for (const char* bad : {"db1,,db2", "db1:", "db1:0", "db1:65536", "db1:x", "[::1"}) {
    SCOPED_TRACE(bad);
    std::string error;
    EXPECT_FALSE(HostsForLibpq(bad, &error));
    // Position 0 means that the message starts with this text.
    EXPECT_EQ(error.find("HostName '"), 0u) << error;
  }
}

}  // namespace
}  // namespace pgdrv
