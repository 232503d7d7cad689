#pragma once
// What the drivers set on their client library's TCP socket, which the
// library has no settings for. One file per system carries the calls
// (SocketOptionsPosix.cpp, SocketOptionsWin32.cpp).

#include <cstdint>
#include <vector>

namespace dbxcommon {

// A socket as a client library hands it over: an int on POSIX systems; on
// Windows libpq's PQsocket gives an int too, MariaDB's mysql_get_socket a
// SOCKET (an unsigned handle the size of a pointer).
#if defined(_WIN32)
using ClientSocket = std::uintptr_t;
#else
using ClientSocket = int;
#endif

// A socket as the driver base keeps it; kNoSocket is none (on Windows,
// INVALID_SOCKET converts to it).
using Socket = std::intptr_t;
inline constexpr Socket kNoSocket = -1;

// How a peer that is gone (a host down, a network cut) is found in bounded
// time: TCP keepalives after 30 s of silence, every 10 s, 3 unanswered ones
// end the connection; data sent and not acknowledged for 60 s ends it too.
// A client library that has settings of its own for these is given these
// numbers; on another one's socket WatchForDeadPeer sets them.
struct DeadPeerSettings {
  int idleSeconds;
  int intervalSeconds;
  int count;
  int unacknowledgedMilliseconds;
};
inline constexpr DeadPeerSettings kDeadPeer{30, 10, 3, 60000};

// Sets kDeadPeer on `socket`. Only on a TCP socket: a local socket has no
// peer to lose and takes none.
void WatchForDeadPeer(Socket socket);

// The socket's close sends a reset in place of the orderly end, so that a
// server that is still writing fails at once instead of waiting.
void ResetOnClose(Socket socket);

// Ends both directions of the socket without closing it (the client library
// owns it): a read blocked on it returns at once.
void ShutDownSocket(Socket socket);

// A client library that opens its connection's socket and does not hand it
// out (Firebird's): the sockets of the process before its login and after
// it tell which one it opened. The process's sockets now, and the one TCP
// socket of `after` not in `before` (kNoSocket when there is none, or more
// than one, as when another thread opened one meanwhile). On Windows no
// socket is found.
std::vector<Socket> OpenSockets();
Socket NewTcpSocket(const std::vector<Socket>& before, const std::vector<Socket>& after);

// Every blocking read and write on `socket` fails once it has waited
// `milliseconds`: for a client library with no bound of its own on its
// waits for the server (then the connection is lost to it).
void BoundWaits(Socket socket, int milliseconds);

// Waits until `socket` has something to read (or its end), at most
// `milliseconds`: 1 when it has, 0 when the time ran out, -1 on an error. An
// interruption by a signal is waited through.
int WaitReadable(Socket socket, int milliseconds);

}  // namespace dbxcommon
