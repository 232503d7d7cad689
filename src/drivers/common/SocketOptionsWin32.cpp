// Winsock's forms of the socket options. Winsock is started by the client
// library before it hands a socket over.
#include <winsock2.h>
#include <ws2tcpip.h>
// After the two above.
#include <windows.h>

#include "dbxcommon/SocketOptions.h"

// IPPROTO_TCP options of Windows 10 (1709 and later) that mingw-w64's headers
// lack, with the values Microsoft's documentation gives. TCP_MAXRT, the time
// unacknowledged data is sent again before the connection ends, stands in for
// Linux's TCP_USER_TIMEOUT (in seconds, not milliseconds).
#ifndef TCP_KEEPIDLE
#define TCP_KEEPIDLE 3
#endif
#ifndef TCP_MAXRT
#define TCP_MAXRT 5
#endif
#ifndef TCP_KEEPCNT
#define TCP_KEEPCNT 16
#endif
#ifndef TCP_KEEPINTVL
#define TCP_KEEPINTVL 17
#endif

namespace dbxcommon {
namespace {

SOCKET Native(Socket socket) { return static_cast<SOCKET>(socket); }

bool IsTcp(SOCKET socket) {
  sockaddr_storage address{};
  int size = sizeof address;
  return ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
         (address.ss_family == AF_INET || address.ss_family == AF_INET6);
}

}  // namespace

void WatchForDeadPeer(Socket socket) {
  if (socket == kNoSocket || !IsTcp(Native(socket))) return;
  const auto set = [socket](int level, int name, DWORD value) {
    ::setsockopt(Native(socket), level, name, reinterpret_cast<const char*>(&value), sizeof value);
  };
  set(SOL_SOCKET, SO_KEEPALIVE, TRUE);
  set(IPPROTO_TCP, TCP_KEEPIDLE, kDeadPeer.idleSeconds);
  set(IPPROTO_TCP, TCP_KEEPINTVL, kDeadPeer.intervalSeconds);
  set(IPPROTO_TCP, TCP_KEEPCNT, kDeadPeer.count);
  // TCP_MAXRT counts whole seconds.
  set(IPPROTO_TCP, TCP_MAXRT, kDeadPeer.unacknowledgedMilliseconds / 1000);
}

void ResetOnClose(Socket socket) {
  if (socket == kNoSocket) return;
  const linger reset{1, 0};
  ::setsockopt(Native(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset),
               sizeof reset);
}

// Winsock's shutdown does not end a select() or recv() that another thread
// is blocked in (the peer is silent, so nothing comes); cancelling the I/O
// under way on the socket's handle does: it fails with WSA_OPERATION_ABORTED,
// and every later read sees the end.
void ShutDownSocket(Socket socket) {
  if (socket == kNoSocket) return;
  ::shutdown(Native(socket), SD_BOTH);
  ::CancelIoEx(reinterpret_cast<HANDLE>(Native(socket)), nullptr);
}

// No driver on Windows needs these: none is found.
std::vector<Socket> OpenSockets() { return {}; }
Socket NewTcpSocket(const std::vector<Socket>&, const std::vector<Socket>&) { return kNoSocket; }

void BoundWaits(Socket socket, int milliseconds) {
  if (socket == kNoSocket) return;
  const DWORD bound = static_cast<DWORD>(milliseconds);
  ::setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_RCVTIMEO,
               reinterpret_cast<const char*>(&bound), sizeof bound);
  ::setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_SNDTIMEO,
               reinterpret_cast<const char*>(&bound), sizeof bound);
}

int WaitReadable(Socket socket, int milliseconds) {
  WSAPOLLFD readable{Native(socket), POLLRDNORM, 0};
  const int ready = ::WSAPoll(&readable, 1, milliseconds);
  return ready == SOCKET_ERROR ? -1 : ready;
}

}  // namespace dbxcommon
