// The host list of HostName, which the drivers of server engines share.

#include <gtest/gtest.h>

#include "dbxcommon/HostList.h"

namespace dbxcommon {
namespace {

// Feeds ParseHostList a table of texts and compares each resulting entry, in order, as host, port
// and socket path, then feeds it texts that it must refuse with a message. An entry without a port
// comes back with port 0.
TEST(HostListTest, EachFormOfEntryInOrder) {
  struct Case {
    const char* hostName;
    std::vector<Host> hosts;
  };
  const Case cases[] = {
      {"", {Host{}}},
      {"db.example.org", {{"db.example.org", 0, ""}}},
      {"127.0.0.1:3307", {{"127.0.0.1", 3307, ""}}},
      {"/run/mysqld/mysqld.sock", {{"", 0, "/run/mysqld/mysqld.sock"}}},
      {"::1", {{"::1", 0, ""}}},
      {"[::1]:3308", {{"::1", 3308, ""}}},
      {"a:1, b ,/tmp/s.sock", {{"a", 1, ""}, {"b", 0, ""}, {"", 0, "/tmp/s.sock"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostName);
    std::string error;
    const auto hosts = ParseHostList(c.hostName, &error);
    ASSERT_TRUE(hosts) << error;
    // Stops the test on a mismatch, because the loop below indexes both lists by the size of the
    // parsed one.
    ASSERT_EQ(hosts->size(), c.hosts.size());
    for (std::size_t i = 0; i < hosts->size(); ++i) {
      EXPECT_EQ((*hosts)[i].host, c.hosts[i].host);
      EXPECT_EQ((*hosts)[i].port, c.hosts[i].port);
      EXPECT_EQ((*hosts)[i].socket, c.hosts[i].socket);
    }
  }
}

TEST(HostListTest, AnEntryThatIsNoHostIsRefusedByName) {
  // 65536 is one past the largest port. An empty entry beside a comma is refused, although a
  // wholly empty text gives one default host.
  for (const char* bad : {"a,,b", "a:", "a:0", "a:65536", "a:x", ":3306", "[::1", "[::1]x", "a,"}) {
    SCOPED_TRACE(bad);
    std::string error;
    EXPECT_FALSE(ParseHostList(bad, &error));
    EXPECT_NE(error.find("is not a host, host:port or socket path"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace dbxcommon
