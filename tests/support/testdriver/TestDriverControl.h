#pragma once
// Control of the test driver library (built for tests only). The library
// exports
//
//   extern "C" TestDriverControl* testDriverControl();
//   extern "C" bool testDriverWaiting();  // from any thread
//   extern "C" dbx::Status getSQLDriverTEST(const char*, const char*, dbx::ISQLDriver**);
//
// A test loads the library by its path (the same handle the connection
// gets), fetches the control, Reset()s it, sets the statuses, messages and
// result it wants, runs the code under test, and reads `calls`.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dbx/DbxDriver.h"

struct TestDriverColumn {
  std::string name;
  dbx::ColumnKind kind;
  std::int32_t precision = 0;
  std::int32_t scale = 0;
};

struct TestDriverControl {
  // Status returned by a call, by call name; a call not listed returns 0.
  // Names: "entry", "getSQLConnection", "connect", "getSQLMetaData",
  // "getSQLCommand", "prepare", "execute", "executeImmediate", "next",
  // "getValue" (any value getter), "getErrorMessageLen", "getErrorMessage".
  std::map<std::string, dbx::Status> statuses;
  // What getErrorMessageLen reports (default: the length of errorMessage)
  // and what getErrorMessage writes (NULs included).
  std::optional<std::int32_t> errorMessageLength;
  std::string errorMessage;

  // The result set that execute / executeImmediate give; no columns means
  // no result set (a null cursor).
  std::vector<TestDriverColumn> columns;
  // Rows of values as text; nullopt is NULL. Numbers and dates are parsed
  // from the text by the getter asked for (dates "YYYY-MM-DD", times
  // "HH:MM:SS[.fff]", time stamps "YYYY-MM-DD HH:MM:SS[.fffffffff]",
  // booleans "1"/"0").
  std::vector<std::vector<std::optional<std::string>>> rows;
  // getBytesView lends the cell's bytes (logged and scripted as "getValue");
  // without it, it is a driver that holds no bytes of its own: kNotSupported,
  // unlogged.
  bool lendsBytes = false;
  // The bytes getBytesView lent last, so that a test sees where a field's
  // text points.
  const char* lastLent = nullptr;

  // A call that waits on a server that does not answer: the call of this
  // name (as in `statuses`) logs itself and then waits until the
  // connection's cancel() comes, and fails then with kDriverError and
  // `cancelMessage` as the error message. With `cancelEnds` false the cancel
  // is logged and the call goes on waiting, for good. cancel() is logged as
  // "cancel" and returns the status scripted for "cancel".
  std::string blockingCall;
  bool cancelEnds = true;
  std::string cancelMessage = "canceling statement due to user request";
  bool cancelled = false;  // set by cancel()
  // True while the blocking call waits; read it through testDriverWaiting(),
  // which takes the lock that the waiting call keeps it under.
  bool waiting = false;

  // Every call made into the driver, in order, one line each, for example
  // "entry vendor=libx.so errorResourceFile=", "getSQLConnection",
  // "setOption HostName=db1", "setOption WaitOnLocks=1",
  // "connect database=DAZ0 user=scott password=TIGER", "getSQLMetaData",
  // "metaData.setOption SchemaName=scott", "setOption BlobSize=-1",
  // "getSQLCommand", "command.setOption RowsetSize=20", "prepare select 1",
  // "execute", "executeImmediate select 1", "cursor.next", "cursor.release",
  // "command.release", "metaData.release", "disconnect",
  // "connection.release", "driver.release", "getValue ISSUE_DATA".
  std::vector<std::string> calls;

  void Reset() { *this = TestDriverControl{}; }
};
