#pragma once
// How another thread stops the round trip under way on a session: the base's
// cancel (see dbxcommon/CallCanceller.h) with libpq's cancel request
// (PQcancel) as the engine's request. Against a server that accepts the
// request's connection and never answers (a stopped server), PQcancel waits
// for good: a cancel never waits for it.

#include "PgApi.h"
#include "dbxcommon/CallCanceller.h"

namespace pgdrv {

// The text of a call ended by shutting down its connection.
inline constexpr const char* kCancelledByClosing =
    "canceling statement due to user request: the server did not answer, so the connection "
    "was closed";

class Canceller : public dbxcommon::CallCanceller {
 public:
  explicit Canceller(const PgApi& api) : CallCanceller(/*waitForRequest=*/false), api_(api) {}

  // The owning thread, once `connection` has logged in: keeps what a cancel
  // needs. Disarm (the base's) before the connection is reset or closed.
  void Arm(PGconn* connection);

 private:
  const PgApi& api_;
};

}  // namespace pgdrv
