#pragma once
// The part of Firebird's legacy C interface that the driver uses, found at
// run time in the client library named by the connection's VendorLib
// (libfbclient). Types, constants, the layout of the statement descriptions
// (XSQLDA, XSQLVAR) and the signatures follow Firebird's public API
// documentation; its headers are not used.

#include <cstdint>
#include <string>
#include <type_traits>

namespace fbdrv {

// ISC_STATUS: one word of a status vector.
using IscStatus = std::intptr_t;
// ISC_STATUS_ARRAY: the vector every call fills; a failure is {1, code, ...}.
inline constexpr int kStatusLength = 20;
using StatusVector = IscStatus[kStatusLength];

// FB_API_HANDLE: a 32-bit number on 64-bit systems, a pointer on 32-bit ones;
// 0 is no handle.
using Handle = std::conditional_t<sizeof(void*) == 8, unsigned int, void*>;
inline constexpr Handle kNoHandle{};

// ISC_QUAD: the id of a blob, as a column of type SQL_BLOB holds it.
struct Quad {
  std::int32_t high;
  std::uint32_t low;
};

// Clusters of a status vector: a type word, then its value (a cstring has
// a length, then the pointer).
namespace arg {
inline constexpr IscStatus kEnd = 0;
inline constexpr IscStatus kGds = 1;
inline constexpr IscStatus kString = 2;
inline constexpr IscStatus kCString = 3;
inline constexpr IscStatus kNumber = 4;
inline constexpr IscStatus kInterpreted = 5;
inline constexpr IscStatus kWarning = 18;
inline constexpr IscStatus kSqlState = 19;
}  // namespace arg

// Error codes the driver tells apart.
namespace code {
inline constexpr IscStatus kSegment = 335544366;    // isc_segment: a part of a segment
inline constexpr IscStatus kSegstrEof = 335544367;  // isc_segstr_eof: the blob's end
inline constexpr IscStatus kShutdown = 335544528;   // the database is shut down
inline constexpr IscStatus kConnLost = 335544648;   // isc_conn_lost
inline constexpr IscStatus kNetworkError = 335544721;
inline constexpr IscStatus kNetReadErr = 335544726;
inline constexpr IscStatus kNetWriteErr = 335544727;
inline constexpr IscStatus kLostDbConnection = 335544741;
inline constexpr IscStatus kCancelled = 335544794;    // the operation was cancelled
inline constexpr IscStatus kAttShutdown = 335544856;  // the connection was shut down
}  // namespace code

// XSQLVAR: the description of one column of a statement's result, and where
// a fetch puts its value.
struct XSqlVar {
  std::int16_t sqltype;     // the type (below), +1 when the column may be NULL
  std::int16_t sqlscale;    // exact numbers: minus the digits after the point; text blobs: charset
  std::int16_t sqlsubtype;  // text: the character set; blobs: the sub-type; exact numbers: 1
                            // NUMERIC, 2 DECIMAL
  std::int16_t sqllen;      // bytes of the value
  char* sqldata;            // the value, in a buffer the caller gives
  std::int16_t* sqlind;     // -1 for NULL, in a short the caller gives
  std::int16_t sqlname_length;
  char sqlname[32];
  std::int16_t relname_length;
  char relname[32];
  std::int16_t ownname_length;
  char ownname[32];
  std::int16_t aliasname_length;
  char aliasname[32];  // the column's name in the result
};

// XSQLDA: a header followed by `sqln` descriptions (the struct declares one).
struct XSqlDa {
  std::int16_t version;  // kSqldaVersion1
  char sqldaid[8];
  std::int32_t sqldabc;
  std::int16_t sqln;  // descriptions allocated
  std::int16_t sqld;  // columns of the statement
  XSqlVar sqlvar[1];
};
inline constexpr std::int16_t kSqldaVersion1 = 1;

// Column types (XSQLVAR.sqltype without its NULL bit).
namespace sqltype {
inline constexpr int kVarying = 448;
inline constexpr int kText = 452;
inline constexpr int kDouble = 480;
inline constexpr int kFloat = 482;
inline constexpr int kLong = 496;
inline constexpr int kShort = 500;
inline constexpr int kTimestamp = 510;
inline constexpr int kBlob = 520;
inline constexpr int kDFloat = 530;
inline constexpr int kArray = 540;
inline constexpr int kQuad = 550;
inline constexpr int kTypeTime = 560;
inline constexpr int kTypeDate = 570;
inline constexpr int kInt64 = 580;
inline constexpr int kBoolean = 32764;
inline constexpr int kNull = 32766;
}  // namespace sqltype

// Character set ids (XSQLVAR.sqlsubtype of text, sqlscale of a text blob).
namespace charset {
inline constexpr int kNone = 0;
inline constexpr int kOctets = 1;
inline constexpr int kUtf8 = 4;
inline constexpr int kIso8859_1 = 21;
inline constexpr int kWin1252 = 53;
}  // namespace charset

// Blob sub-types.
inline constexpr int kBinaryBlob = 0;
inline constexpr int kTextBlob = 1;

inline constexpr unsigned short kDialect3 = 3;

// isc_dsql_free_statement
inline constexpr unsigned short kDsqlClose = 1;
inline constexpr unsigned short kDsqlDrop = 2;

// The database parameter block of isc_attach_database: a version byte, then
// clusters of a tag, a length byte and the value.
namespace dpb {
inline constexpr char kVersion1 = 1;
inline constexpr char kUserName = 28;
inline constexpr char kPassword = 29;
inline constexpr char kLcCtype = 48;
inline constexpr char kConnectTimeout = 57;
inline constexpr char kSqlRoleName = 60;
inline constexpr char kSqlDialect = 63;
inline constexpr char kUtf8Filename = 77;
}  // namespace dpb

// The transaction parameter block of isc_start_transaction: a version byte,
// then tags (the lock timeout with a length byte and its value).
namespace tpb {
inline constexpr char kVersion3 = 3;
inline constexpr char kConsistency = 1;
inline constexpr char kConcurrency = 2;
inline constexpr char kWait = 6;
inline constexpr char kNowait = 7;
inline constexpr char kRead = 8;
inline constexpr char kReadCommitted = 15;
inline constexpr char kRecVersion = 17;
inline constexpr char kLockTimeout = 21;
}  // namespace tpb

// isc_dsql_sql_info and isc_blob_info items; the answer is clusters of an
// item, a 2-byte little-endian length and the value.
namespace info {
inline constexpr char kEnd = 1;
inline constexpr char kTruncated = 2;
inline constexpr char kSqlStmtType = 21;
inline constexpr char kBlobTotalLength = 6;
inline constexpr int kStmtSelect = 1;
inline constexpr int kStmtSelectForUpd = 12;
}  // namespace info

// fb_cancel_operation
inline constexpr unsigned short kCancelRaise = 3;

struct FbApi {
  IscStatus (*attachDatabase)(IscStatus* status, short nameLength, const char* name, Handle* db,
                              short dpbLength, const char* dpb);
  IscStatus (*detachDatabase)(IscStatus* status, Handle* db);
  // isc_start_transaction(status, tr, count, then per database: db*, tpb length, tpb)
  IscStatus (*startTransaction)(IscStatus* status, Handle* tr, short count, ...);
  IscStatus (*commitTransaction)(IscStatus* status, Handle* tr);
  IscStatus (*rollbackTransaction)(IscStatus* status, Handle* tr);
  IscStatus (*allocateStatement)(IscStatus* status, Handle* db, Handle* stmt);
  IscStatus (*prepare)(IscStatus* status, Handle* tr, Handle* stmt, unsigned short length,
                       const char* sql, unsigned short dialect, XSqlDa* out);
  IscStatus (*describe)(IscStatus* status, Handle* stmt, unsigned short version, XSqlDa* out);
  IscStatus (*sqlInfo)(IscStatus* status, Handle* stmt, short itemsLength, const char* items,
                       short bufferLength, char* buffer);
  IscStatus (*execute)(IscStatus* status, Handle* tr, Handle* stmt, unsigned short version,
                       const XSqlDa* in);
  // isc_dsql_fetch: 0 on a row, 100 past the last, else a failure.
  IscStatus (*fetch)(IscStatus* status, Handle* stmt, unsigned short version, const XSqlDa* out);
  IscStatus (*freeStatement)(IscStatus* status, Handle* stmt, unsigned short option);
  IscStatus (*openBlob2)(IscStatus* status, Handle* db, Handle* tr, Handle* blob, Quad* id,
                         unsigned short bpbLength, const unsigned char* bpb);
  IscStatus (*blobInfo)(IscStatus* status, Handle* blob, short itemsLength, const char* items,
                        short bufferLength, char* buffer);
  IscStatus (*getSegment)(IscStatus* status, Handle* blob, unsigned short* actual,
                          unsigned short bufferLength, char* buffer);
  IscStatus (*closeBlob)(IscStatus* status, Handle* blob);
  // fb_interpret: the next message of the vector into `buffer`, advancing
  // *vector; 0 when there is none left.
  std::int32_t (*interpret)(char* buffer, unsigned int length, const IscStatus** vector);
  IscStatus (*cancelOperation)(IscStatus* status, Handle* db, unsigned short option);
};

// isc_dsql_fetch's answer past the last row.
inline constexpr IscStatus kNoMoreRows = 100;

// The entry points of the client library `vendorLib`, loaded (never
// unloaded) the first time it is asked for. Null when the library cannot be
// loaded or lacks one of them; *problem then says why.
const FbApi* LoadFbApi(const std::string& vendorLib, std::string* problem);

}  // namespace fbdrv
