// The driver base's socket options through Winsock: the keepalives on a TCP
// socket, the close with a reset, and the canceller's shutdown, which must
// end a wait that another thread is blocked in on a silent peer.

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <future>
#include <thread>

#include "dbxcommon/SocketOptions.h"

namespace {

using dbxcommon::Socket;

// Generous: only a wait that the shutdown does not end fails, at 60 s; the
// wait itself gives up later.
constexpr int kFailsAfterSeconds = 60;
constexpr long kGivesUpSeconds = 90;

// A loopback listener that takes connections and never answers, and one
// connection to it.
class SilentPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener_, 4), 0);
    int size = sizeof address;
    ASSERT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    client_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_EQ(connect(client_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  void TearDown() override {
    closesocket(client_);
    closesocket(listener_);
    WSACleanup();
  }
  Socket Client() const { return static_cast<Socket>(client_); }
  int IntOption(int level, int name) const {
    DWORD value = 0;
    int size = sizeof value;
    EXPECT_EQ(getsockopt(client_, level, name, reinterpret_cast<char*>(&value), &size), 0);
    return static_cast<int>(value);
  }

  SOCKET listener_ = INVALID_SOCKET;
  SOCKET client_ = INVALID_SOCKET;
};

TEST_F(SilentPeer, KeepalivesAndTheResetAreSetOnATcpSocket) {
  ASSERT_EQ(IntOption(SOL_SOCKET, SO_KEEPALIVE), 0);
  dbxcommon::WatchForDeadPeer(Client());
  EXPECT_NE(IntOption(SOL_SOCKET, SO_KEEPALIVE), 0);

  dbxcommon::ResetOnClose(Client());
  linger value{};
  int size = sizeof value;
  ASSERT_EQ(getsockopt(client_, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&value), &size), 0);
  EXPECT_NE(value.l_onoff, 0);
  EXPECT_EQ(value.l_linger, 0);
}

TEST_F(SilentPeer, NoSocketIsLeftAlone) {
  dbxcommon::WatchForDeadPeer(dbxcommon::kNoSocket);
  dbxcommon::ResetOnClose(dbxcommon::kNoSocket);
  dbxcommon::ShutDownSocket(dbxcommon::kNoSocket);
  EXPECT_EQ(IntOption(SOL_SOCKET, SO_KEEPALIVE), 0);
}

// A select() and a recv() blocked on the silent peer, as a client library
// waits for an answer, end once the socket is shut down from another thread.
TEST_F(SilentPeer, TheShutdownEndsAWaitUnderWay) {
  for (const bool byRecv : {false, true}) {
    SCOPED_TRACE(byRecv ? "recv" : "select");
    if (byRecv) {
      TearDown();
      SetUp();
    }
    // A wait that the shutdown does not end gives up by itself, after the
    // test has failed.
    const DWORD givesUp = kGivesUpSeconds * 1000;
    setsockopt(client_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&givesUp),
               sizeof givesUp);
    std::promise<void> started;
    auto waited = std::async(std::launch::async, [&] {
      started.set_value();
      if (byRecv) {
        char byte = 0;
        return recv(client_, &byte, 1, 0);
      }
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(client_, &readable);
      timeval later{kGivesUpSeconds, 0};
      return select(0, &readable, nullptr, nullptr, &later);
    });
    started.get_future().wait();
    // The wait has begun (or begins at once: a select or recv begun after the
    // shutdown returns at once too).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    dbxcommon::ShutDownSocket(Client());
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(kFailsAfterSeconds)), std::future_status::ready);
    EXPECT_LE(waited.get(), 0);
  }
}

}  // namespace
