/*
 * Sets options on sockets known by their numbers, and finds a new connection's socket by comparing
 * the process's open sockets before and after. Results of setsockopt are ignored, so an option
 * that is refused leaves the socket working without it.
 */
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

// False for a Unix domain socket, which has no use for the TCP options, and when the address
// cannot be read.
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
  // Lingering for zero seconds makes close() drop unsent data and reset the connection.
  const linger reset{1, 0};
  ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

void ShutDownSocket(Socket socket) {
  // Wakes a thread blocked on the socket but leaves the descriptor open, so its number cannot be
  // reused before the owner closes it.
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
    // Skips "." and ".." and the descriptor that opendir itself holds.
    if (end == entry->d_name || *end != '\0' || fd == ::dirfd(folder)) continue;
    if (::fstat(static_cast<int>(fd), &status) == 0 && S_ISSOCK(status.st_mode)) {
      sockets.push_back(fd);
    }
  }
  ::closedir(folder);
  // NewTcpSocket searches the list by halves, and readdir promises no order.
  std::sort(sockets.begin(), sockets.end());
  return sockets;
}

Socket NewTcpSocket(const std::vector<Socket>& before, const std::vector<Socket>& after) {
  Socket found = kNoSocket;
  for (const Socket socket : after) {
    if (std::binary_search(before.begin(), before.end(), socket)) continue;
    if (!IsTcp(static_cast<int>(socket))) continue;
    // With two new TCP sockets there is no telling which is meant, so none is returned.
    if (found != kNoSocket) return kNoSocket;
    found = socket;
  }
  return found;
}

void BoundWaits(Socket socket, int milliseconds) {
  if (socket < 0) return;
  // 2500 milliseconds become 2 seconds and 500,000 microseconds.
  const timeval bound{milliseconds / 1000, (milliseconds % 1000) * 1000};
  ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
  ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
}

int WaitReadable(Socket socket, int milliseconds) {
  pollfd readable{static_cast<int>(socket), POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&readable, 1, milliseconds);
    // The wait starts again at full length after a signal, so it may last longer than asked.
    if (ready < 0 && errno == EINTR) continue;
    return ready < 0 ? -1 : ready;
  }
}

}  // namespace dbxcommon
