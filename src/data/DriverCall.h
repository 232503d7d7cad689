#pragma once
// Calls into a driver that may wait on a server: each runs through the call
// waiter (core/BlockingCall.h), with the connection's cancel() as the way to
// end it early. Commands and cursors are released through it too, since a
// driver may close a server cursor then.

#include "core/BlockingCall.h"
#include "dbx/DbxDriver.h"

namespace iv {

// Runs `call` (a callable returning a driver status) through the waiter;
// `connection` (may be null) is the one whose cancel() stops it.
template <class Call>
dbx::Status DriverCall(dbx::ISQLConnection* connection, Call&& call) {
  dbx::Status status = dbx::kSuccess;
  RunBlocking([&] { status = call(); },
              [connection] {
                if (connection != nullptr) connection->cancel();
              });
  return status;
}

// Releases a driver object through the waiter; when the waiter itself fails
// (no thread to be had), in place. As the owner's way of giving back:
// dbx::Owned<dbx::ISQLCursor, WaitedRelease>.
struct WaitedRelease {
  dbx::ISQLConnection* connection = nullptr;

  template <class T>
  void operator()(T* object) const noexcept {
    bool released = false;
    try {
      DriverCall(connection, [object, &released] {
        released = true;
        object->release();
        return dbx::kSuccess;
      });
    } catch (...) {
      if (!released) object->release();
    }
  }
};

}  // namespace iv
