#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "dbxcommon/SocketOptions.h"

namespace dbxcommon {
namespace {

bool IsTcp(int socket) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  return ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
         (address.ss_family == AF_INET || address.ss_family == AF_INET6);
}

// The port of a TCP socket's own end (getsockname) or its peer's
// (getpeername); 0 when it has none.
int PortOf(int socket, int (*name)(int, sockaddr*, socklen_t*)) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (name(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return 0;
}
int LocalPort(int socket) { return PortOf(socket, ::getsockname); }
int PeerPort(int socket) { return PortOf(socket, ::getpeername); }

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

std::vector<Socket> OpenSockets() {
  std::vector<Socket> sockets;
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return sockets;
  while (const dirent* entry = ::readdir(folder)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    struct stat status {};
    if (end == entry->d_name || *end != '\0' || fd == ::dirfd(folder)) continue;
    if (::fstat(static_cast<int>(fd), &status) == 0 && S_ISSOCK(status.st_mode)) {
      sockets.push_back(fd);
    }
  }
  ::closedir(folder);
  std::sort(sockets.begin(), sockets.end());
  return sockets;
}

Socket NewTcpSocket(const std::vector<Socket>& before, const std::vector<Socket>& after,
                    int peerPort) {
  // A connection the process accepted meanwhile (a proxy of its own) has
  // the port of one of its listening sockets.
  std::vector<int> listening;
  for (const Socket socket : after) {
    int accepts = 0;
    socklen_t size = sizeof accepts;
    if (::getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_ACCEPTCONN, &accepts, &size) == 0 &&
        accepts != 0) {
      listening.push_back(LocalPort(static_cast<int>(socket)));
    }
  }
  Socket found = kNoSocket;
  for (const Socket socket : after) {
    if (std::binary_search(before.begin(), before.end(), socket)) continue;
    if (!IsTcp(static_cast<int>(socket))) continue;
    const int port = LocalPort(static_cast<int>(socket));
    if (std::find(listening.begin(), listening.end(), port) != listening.end()) continue;
    if (peerPort != 0 && PeerPort(static_cast<int>(socket)) != peerPort) continue;
    if (found != kNoSocket) return kNoSocket;
    found = socket;
  }
  return found;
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
