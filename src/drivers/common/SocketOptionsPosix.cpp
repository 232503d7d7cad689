#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "dbxcommon/SocketOptions.h"

namespace dbxcommon {
namespace {

bool IsTcp(int socket) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  return ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
         (address.ss_family == AF_INET || address.ss_family == AF_INET6);
}

}  // namespace

void WatchForDeadPeer(Socket socket) {
  if (socket < 0 || !IsTcp(static_cast<int>(socket))) return;
  const auto set = [socket](int level, int name, int value) {
    ::setsockopt(static_cast<int>(socket), level, name, &value, sizeof value);
  };
  set(SOL_SOCKET, SO_KEEPALIVE, 1);
  set(IPPROTO_TCP, TCP_KEEPIDLE, kDeadPeer.idleSeconds);
  set(IPPROTO_TCP, TCP_KEEPINTVL, kDeadPeer.intervalSeconds);
  set(IPPROTO_TCP, TCP_KEEPCNT, kDeadPeer.count);
  set(IPPROTO_TCP, TCP_USER_TIMEOUT, kDeadPeer.unacknowledgedMilliseconds);
}

void ResetOnClose(Socket socket) {
  if (socket < 0) return;
  const linger reset{1, 0};
  ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

void ShutDownSocket(Socket socket) {
  if (socket >= 0) ::shutdown(static_cast<int>(socket), SHUT_RDWR);
}

int WaitReadable(Socket socket, int milliseconds) {
  pollfd readable{static_cast<int>(socket), POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&readable, 1, milliseconds);
    if (ready < 0 && errno == EINTR) continue;
    return ready < 0 ? -1 : ready;
  }
}

}  // namespace dbxcommon
