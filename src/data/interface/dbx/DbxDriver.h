#pragma once
// The interface between the database layer and a driver library. A driver
// library includes this header and nothing else of the program, and exports
//
//   extern "C" dbx::Status <EntryPoint>(const char* vendorLib,
//                                       const char* errorResourceFile,
//                                       dbx::ISQLDriver** driver);
//
// under the name that the driver configuration names ("GetDriverFunc"). The
// entry point loads the engine's own client library by the name `vendorLib`
// (dlopen); a non-zero status means it could not.
//
// Every call returns a status, 0 for success. A status below kDriverError
// has the framework's fixed text; kDriverError (255) and above is the
// driver's own failure, whose text (the engine's words, or the driver's own
// refusal of a value) is had from the object's error message and shown to
// the user.
// Objects are released with release(), never deleted; an object stays valid
// until released, and an object must be released before the one it came from.
// A connection and the objects made on it take calls from one thread at a
// time, not always the same one; ISQLConnection::cancel() alone comes from
// another thread while a call is under way.
// Texts are 8-bit (UTF-8) and NUL-terminated.

#include <cstdint>

// How a driver library exports its entry point, and nothing else: on Linux
// the one symbol of default visibility in a library built with hidden ones;
// on Windows the one name of the DLL's export table.
#ifdef _WIN32
#define DBX_ENTRY_POINT extern "C" __declspec(dllexport)
#else
#define DBX_ENTRY_POINT extern "C" __attribute__((visibility("default")))
#endif

namespace dbx {

using Status = std::int32_t;

// Framework status codes with fixed texts.
enum : Status {
  kSuccess = 0,
  kNoMemory = 1,
  kInvalidFieldType = 2,
  kInvalidHandle = 3,  // cursor: stale (its statement ran again, its result ended)
  kInvalidTime = 4,
  kNotSupported = 5,
  kInvalidTranslation = 6,
  kInvalidParam = 7,
  kOutOfRange = 8,
  kParamNotSet = 9,
  kEof = 10,  // cursor: no further row; a value asked for with no current row
  kInvalidUserPass = 11,
  kInvalidPrecision = 12,
  kInvalidLength = 13,
  kInvalidIsolationLevel = 14,
  kInvalidTxnId = 15,
  kDuplicateTxnId = 16,
  kLocalTransactionActive = 18,
  kDriverError = 255,  // and above: ask the object for its message
};

enum class ConnectionOption : std::int32_t {
  HostName,        // text
  RoleName,        // text
  WaitOnLocks,     // 0 / 1
  CommitRetain,    // 0 / 1
  AutoCommit,      // 0 / 1
  BlockingMode,    // 0 / 1
  ServerCharSet,   // text
  TransIsolation,  // IsolationLevel
  BlobSize,        // whole number, -1 for whole values
  // The value is not used. The statements run from now until the next such
  // call share one bound on their waits for other sessions' locks, counted
  // from now; without it each statement has the whole bound. Drivers whose
  // lock waits are the server's accept it and do nothing.
  LockWaitStart,
};

enum class IsolationLevel : std::int32_t { ReadCommitted, RepeatableRead, DirtyRead };

enum class MetaDataOption : std::int32_t { SchemaName /* text */ };

enum class CommandOption : std::int32_t { RowsetSize /* rows fetched per round trip */ };

// The kind of a result column as the driver reports it.
enum class ColumnKind : std::int32_t {
  FixedString,  // character string of fixed width
  String,       // character string of variable width
  Int16,
  UInt16,
  Int32,
  UInt32,
  AutoInc,  // 32-bit
  Int64,
  Float,     // double
  Currency,  // double
  Bcd,       // exact number: getNumeric
  FmtBcd,    // exact number reported as formatted BCD: getNumeric
  Date,
  Time,
  TimeStamp,
  Boolean,
  Bytes,     // fixed length
  VarBytes,  // variable length
  Memo,      // character large object: getBlob
  Blob,      // binary large object: getBlob
};

// The exact-number kinds: Bcd for at most kBcdMaxPrecision digits with at
// most kBcdMaxScale of them after the point, FmtBcd for wider ones. An
// exact number declared without a precision is FmtBcd of
// kUnboundedPrecision digits.
inline constexpr std::int32_t kBcdMaxPrecision = 14;
inline constexpr std::int32_t kBcdMaxScale = 4;
inline constexpr std::int32_t kUnboundedPrecision = 38;

constexpr bool FitsBcd(std::int32_t precision, std::int32_t scale) {
  return precision <= kBcdMaxPrecision && scale >= 0 && scale <= kBcdMaxScale;
}

struct Date {
  std::int32_t year, month, day;
};
struct TimeOfDay {
  std::int32_t hour, minute, second, millisecond;
};
struct TimeStamp {
  std::int32_t year, month, day, hour, minute, second;
  std::int32_t fraction;  // nanoseconds
};

// Everything that can fail reports its text here.
class IErrorSource {
 public:
  // Length of the last error message, without the closing NUL.
  virtual Status getErrorMessageLen(std::int32_t* length) = 0;
  // Copies the last error message into a buffer of at least length + 1 bytes.
  virtual Status getErrorMessage(char* buffer) = 0;

 protected:
  ~IErrorSource() = default;
};

class ISQLCursor : public IErrorSource {
 public:
  virtual void release() = 0;

  virtual Status getColumnCount(std::int32_t* count) = 0;
  // Columns count from 1. The name stays valid until the cursor is released.
  virtual Status getColumnName(std::int32_t column, const char** name) = 0;
  virtual Status getColumnKind(std::int32_t column, ColumnKind* kind) = 0;
  // Exact numbers: digits in all and digits after the point. Strings and
  // bytes: the width. Others: 0.
  virtual Status getColumnPrecision(std::int32_t column, std::int32_t* precision) = 0;
  virtual Status getColumnScale(std::int32_t column, std::int32_t* scale) = 0;

  // Moves to the next row: kSuccess, kEof when there is none, or a failure.
  virtual Status next() = 0;

  // Values of the current row. Each sets *isNull; the value is only written
  // when it is not NULL. Every driver answers alike:
  //   - a column outside 1..count: kOutOfRange;
  //   - no current row (before the first next(), after kEof): kEof;
  //   - a stale cursor (its statement ran again, or its result ended
  //     under it), for next() too: kInvalidHandle;
  //   - a stored value that the column's kind cannot hold (a date outside
  //     the years 1 to 9999, an impossible date or time, a number that is
  //     not one, a whole number out of the kind's range): kDriverError with
  //     the text "Column '<name>': the value <value> is not <what>" (a
  //     binary value: "a binary value of <n> bytes"); never NULL, never
  //     another value.
  // Floating-point values keep NaN and the infinities; a 4-byte float is
  // delivered as the double nearest to its shortest text (0.1, not
  // 0.100000001490116).
  virtual Status getLong(std::int32_t column, std::int64_t* value, bool* isNull) = 0;
  virtual Status getDouble(std::int32_t column, double* value, bool* isNull) = 0;
  // An exact number as plain decimal text: an optional "-", digits, and an
  // optional "." with digits. Valid until the next call on the cursor.
  virtual Status getNumeric(std::int32_t column, const char** value, bool* isNull) = 0;
  virtual Status getBoolean(std::int32_t column, bool* value, bool* isNull) = 0;
  virtual Status getDate(std::int32_t column, Date* value, bool* isNull) = 0;
  virtual Status getTime(std::int32_t column, TimeOfDay* value, bool* isNull) = 0;
  virtual Status getTimeStamp(std::int32_t column, TimeStamp* value, bool* isNull) = 0;
  // Strings, bytes, memos and BLOBs: the size in bytes, then the bytes.
  virtual Status getValueSize(std::int32_t column, std::int64_t* size, bool* isNull) = 0;
  // Copies up to `size` bytes of the value; a string gets no closing NUL.
  virtual Status getBytes(std::int32_t column, void* buffer, std::int64_t size) = 0;
  // The same value without a copy: *data points at the driver's own bytes,
  // *size of them, valid until the next call on the cursor. A driver that
  // holds no such bytes keeps this default, and the caller falls back on
  // getValueSize and getBytes.
  virtual Status getBytesView(std::int32_t /*column*/, const char** data, std::int64_t* size,
                              bool* /*isNull*/) {
    *data = nullptr;
    *size = 0;
    return kNotSupported;
  }

 protected:
  ~ISQLCursor() = default;
};

class ISQLCommand : public IErrorSource {
 public:
  virtual void release() = 0;

  virtual Status setOption(CommandOption option, std::int64_t value) = 0;
  virtual Status prepare(const char* sql) = 0;
  // Runs the prepared statement. *cursor is the result set, or null when the
  // statement gives none; the caller releases it.
  virtual Status execute(ISQLCursor** cursor) = 0;
  // Runs `sql` directly, without preparing it first.
  virtual Status executeImmediate(const char* sql, ISQLCursor** cursor) = 0;
  virtual Status getRowsAffected(std::int64_t* rows) = 0;

 protected:
  ~ISQLCommand() = default;
};

class ISQLMetaData : public IErrorSource {
 public:
  virtual void release() = 0;
  virtual Status setOption(MetaDataOption option, const char* value) = 0;

 protected:
  ~ISQLMetaData() = default;
};

class ISQLConnection : public IErrorSource {
 public:
  virtual void release() = 0;

  virtual Status setOption(ConnectionOption option, std::int64_t value) = 0;
  virtual Status setStringOption(ConnectionOption option, const char* value) = 0;
  virtual Status connect(const char* database, const char* user, const char* password) = 0;
  virtual Status disconnect() = 0;
  virtual Status getSQLMetaData(ISQLMetaData** metaData) = 0;
  virtual Status getSQLCommand(ISQLCommand** command) = 0;

  // Asks the engine to stop the call under way on this connection or on a
  // command or cursor made on it; that call then fails with the driver's text
  // for a cancelled statement. The one call that may come from another thread
  // while one is under way: never at the same time as release(). With no call
  // under way it does nothing. A driver whose engine cannot keeps this default.
  virtual Status cancel() { return kNotSupported; }

 protected:
  ~ISQLConnection() = default;
};

class ISQLDriver {
 public:
  virtual void release() = 0;
  virtual Status getSQLConnection(ISQLConnection** connection) = 0;

 protected:
  ~ISQLDriver() = default;
};

using GetDriverFunc = Status (*)(const char* vendorLib, const char* errorResourceFile,
                                 ISQLDriver** driver);

}  // namespace dbx
