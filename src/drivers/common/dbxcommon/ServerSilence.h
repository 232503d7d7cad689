#pragma once
// The bound on every wait for a server's answer, the same for each server
// engine. A server that keeps the connection and sends nothing (stopped,
// overloaded, or a peer in between that stopped passing data on, which TCP
// keepalives and the TCP user timeout take for a live one) ends the call once
// nothing has come for this long: its connection is closed, the call fails
// with kServerSilent, and the next statement logs in again.

namespace dbxcommon {

inline constexpr int kSilenceSeconds = 60;
inline constexpr int kSilenceMilliseconds = kSilenceSeconds * 1000;
inline constexpr const char* kServerSilent =
    "the server sent nothing for 60 seconds, so the connection was closed";

// Seconds a client library waits for a server to take a connection (each
// address it tries), unless the database's own settings say otherwise.
inline constexpr int kConnectSeconds = 10;

}  // namespace dbxcommon
