#pragma once
// A TCP proxy on 127.0.0.1 that passes each connection on to a server's
// port until Stall(): from then on it passes nothing more either way, while
// every connection stays open and its kernel still acknowledges what comes
// (a peer that is alive and says nothing, which keepalives do not find).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/WaitUntil.h"

namespace iv::testsupport {

class StalledProxy {
 public:
  explicit StalledProxy(int serverPort) : serverPort_(serverPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~StalledProxy() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (const int fd : all_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }
  StalledProxy(const StalledProxy&) = delete;
  StalledProxy& operator=(const StalledProxy&) = delete;

  // The proxy's port; 0 when it could not listen.
  int port() const { return port_; }
  // From now on nothing is passed on, until Resume().
  void Stall() { stalled_ = true; }
  void Resume() { stalled_ = false; }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  // Accepts and passes on, a tenth of a second at a time, until the end.
  void Run() {
    while (!stop_) {
      std::vector<pollfd> watched{{listener_, POLLIN, 0}};
      if (!stalled_)
        for (const int fd : fds_) watched.push_back({fd, POLLIN, 0});
      if (::poll(watched.data(), watched.size(), 100) <= 0) continue;
      if (watched[0].revents & POLLIN) Accept();
      for (std::size_t i = 1; i < watched.size(); ++i) {
        if ((watched[i].revents & (POLLIN | POLLHUP)) == 0) continue;
        // Connections come in pairs: the client's, then the server's.
        const std::size_t at = i - 1;
        const int to = all_[at % 2 == 0 ? at + 1 : at - 1];
        char buffer[16384];
        const ssize_t n = ::read(watched[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          (void)!::write(to, buffer, static_cast<std::size_t>(n));
        } else {
          // The end of one side ends the other's writing; poll skips it from now on.
          ::shutdown(to, SHUT_WR);
          fds_[at] = -1;
        }
      }
    }
  }

  void Accept() {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(serverPort_);
    if (server < 0 ||
        ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(client);
      if (server >= 0) ::close(server);
      return;
    }
    for (const int fd : {client, server}) {
      fds_.push_back(fd);
      all_.push_back(fd);
    }
  }

  const int serverPort_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  // Touched by the proxy's thread alone while it runs: every connection,
  // and the ones still read from (-1 once at their end).
  std::vector<int> all_;
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> stalled_{false};
};

// What a server driver does behind `proxy` once it stalls: `press` (a
// statement's first value, or the failure's text) shows `value`; with the
// proxy stalled it ends with the text of a server that sent nothing for the
// bound; passing data again, the next press logs in anew and shows `value`.
// A watchdog runs `cancel` when the stalled press has not ended after 180 s
// (times the factor), so that the test fails rather than hangs.
template <class Press, class Cancel>
void ExpectSilenceToEndThePress(StalledProxy& proxy, Press press, Cancel cancel,
                                const std::string& value) {
  EXPECT_EQ(press(), value);
  proxy.Stall();
  std::atomic<bool> ended{false};
  std::thread watchdog([&] {
    if (!WaitUntil([&] { return ended.load(); }, 180)) cancel();
  });
  const std::string stalled = press();
  ended = true;
  watchdog.join();
  proxy.Resume();
  EXPECT_EQ(stalled, "the server sent nothing for 60 seconds, so the connection was closed");
  EXPECT_EQ(press(), value);
}

}  // namespace iv::testsupport
