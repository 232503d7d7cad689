// The driver base's help for a client library that hands out no socket and
// bounds no wait (POSIX): the socket it opened found among the process's,
// and the silence watch that shuts a call's socket down once its bound has
// passed.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "dbxcommon/SilenceWatch.h"
#include "dbxcommon/SocketOptions.h"

namespace dbxcommon {
namespace {

// A listening socket of 127.0.0.1 and its port.
int Listen(int* port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(s, 4);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return s;
}

int ConnectTo(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return s;
}

TEST(SocketDiscoveryTest, TheOneConnectionOpenedMeanwhileIsFound) {
  int port = 0;
  const int listener = Listen(&port);
  const std::vector<Socket> before = OpenSockets();
  const int client = ConnectTo(port);
  // The connection this process accepts (as a proxy of its own would) is
  // the other end, not the one opened.
  const int accepted = ::accept(listener, nullptr, nullptr);
  const std::vector<Socket> after = OpenSockets();
  EXPECT_EQ(NewTcpSocket(before, after), client);
  EXPECT_EQ(NewTcpSocket(after, after), kNoSocket);
  // Two opened meanwhile: which is whose cannot be told, but by the port
  // each is connected to.
  int otherPort = 0;
  const int other = Listen(&otherPort);
  const int second = ConnectTo(otherPort);
  EXPECT_EQ(NewTcpSocket(before, OpenSockets()), kNoSocket);
  EXPECT_EQ(NewTcpSocket(before, OpenSockets(), port), client);
  EXPECT_EQ(NewTcpSocket(before, OpenSockets(), otherPort), second);
  ::close(other);
  for (const int s : {second, accepted, client, listener}) ::close(s);
}

TEST(SilenceWatchTest, ACallPastItsBoundHasItsSocketShutDown) {
  int port = 0;
  const int listener = Listen(&port);
  const int client = ConnectTo(port);
  const int accepted = ::accept(listener, nullptr, nullptr);
  SilenceWatch watch(std::chrono::milliseconds(100));
  {
    // A call that ends in time leaves the socket as it is.
    const SilenceWatch::Call call(watch, client);
  }
  EXPECT_FALSE(watch.Fired());
  ASSERT_EQ(::send(accepted, "x", 1, 0), 1);
  char byte = 0;
  ASSERT_EQ(::recv(client, &byte, 1, 0), 1);
  {
    // The peer sends nothing: the read ends once the watch shuts the
    // socket down.
    const SilenceWatch::Call call(watch, client);
    EXPECT_EQ(::recv(client, &byte, 1, 0), 0);
  }
  EXPECT_TRUE(watch.Fired());
  for (const int s : {accepted, client, listener}) ::close(s);
}

}  // namespace
}  // namespace dbxcommon
