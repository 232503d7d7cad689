#pragma once
// The part of MariaDB Connector/C's interface that the driver uses, found at
// run time in the client library named by the connection's VendorLib. Types,
// constants, the field description's layout and the signatures follow the
// library's public documentation; its headers are not used.

#include <string>

#include "dbxcommon/HandleOwner.h"
#include "dbxcommon/SocketOptions.h"

namespace mysqldrv {

struct MYSQL;
struct MYSQL_RES;
using MYSQL_ROW = char**;

// enum enum_field_types
namespace fieldtype {
inline constexpr int kDecimal = 0;
inline constexpr int kTiny = 1;
inline constexpr int kShort = 2;
inline constexpr int kLong = 3;
inline constexpr int kFloat = 4;
inline constexpr int kDouble = 5;
inline constexpr int kNull = 6;
inline constexpr int kTimestamp = 7;
inline constexpr int kLongLong = 8;
inline constexpr int kInt24 = 9;
inline constexpr int kDate = 10;
inline constexpr int kTime = 11;
inline constexpr int kDateTime = 12;
inline constexpr int kYear = 13;
inline constexpr int kNewDate = 14;
inline constexpr int kVarChar = 15;
inline constexpr int kBit = 16;
inline constexpr int kTimestamp2 = 17;
inline constexpr int kDateTime2 = 18;
inline constexpr int kTime2 = 19;
inline constexpr int kJson = 245;
inline constexpr int kNewDecimal = 246;
inline constexpr int kEnum = 247;
inline constexpr int kSet = 248;
inline constexpr int kTinyBlob = 249;
inline constexpr int kMediumBlob = 250;
inline constexpr int kLongBlob = 251;
inline constexpr int kBlob = 252;
inline constexpr int kVarString = 253;
inline constexpr int kString = 254;
inline constexpr int kGeometry = 255;
}  // namespace fieldtype

// MYSQL_FIELD.flags
inline constexpr unsigned kUnsignedFlag = 32;
inline constexpr unsigned kEnumFlag = 256;
inline constexpr unsigned kSetFlag = 2048;

// MYSQL_FIELD.charsetnr of binary data.
inline constexpr unsigned kBinaryCharset = 63;

// MYSQL_FIELD, the description of a result column.
struct MysqlField {
  char* name;
  char* org_name;
  char* table;
  char* org_table;
  char* db;
  char* catalog;
  char* def;
  unsigned long length;  // display width in bytes of the result's character set
  unsigned long max_length;
  unsigned int name_length;
  unsigned int org_name_length;
  unsigned int table_length;
  unsigned int org_table_length;
  unsigned int db_length;
  unsigned int catalog_length;
  unsigned int def_length;
  unsigned int flags;
  unsigned int decimals;
  unsigned int charsetnr;
  int type;  // enum_field_types
  void* extension;
};

// enum mysql_option
inline constexpr int MYSQL_OPT_CONNECT_TIMEOUT = 0;
inline constexpr int MYSQL_SET_CHARSET_NAME = 7;
inline constexpr int MYSQL_OPT_READ_TIMEOUT = 11;
inline constexpr int MYSQL_OPT_WRITE_TIMEOUT = 12;
// Lets the calls ending in _start return instead of waiting for the server.
inline constexpr int MYSQL_OPT_NONBLOCK = 6000;

// The client flag that lets one packet hold several statements, run in
// order; the server runs none after one that failed.
inline constexpr unsigned long CLIENT_MULTI_STATEMENTS = 1UL << 16;

// What a _start or _cont call that did not finish waits for (a bit mask).
inline constexpr int MYSQL_WAIT_READ = 1;

// Client error numbers of a connection that is gone.
inline constexpr unsigned CR_SERVER_GONE_ERROR = 2006;
inline constexpr unsigned CR_SERVER_LOST = 2013;

struct MysqlApi {
  MYSQL* (*init)(MYSQL* mysql);
  int (*options)(MYSQL* mysql, int option, const void* arg);
  char (*sslSet)(MYSQL* mysql, const char* key, const char* cert, const char* ca,
                 const char* capath, const char* cipher);
  MYSQL* (*realConnect)(MYSQL* mysql, const char* host, const char* user, const char* passwd,
                        const char* db, unsigned int port, const char* unixSocket,
                        unsigned long clientFlag);
  void (*close)(MYSQL* mysql);
  int (*cancel)(MYSQL* mysql);  // mariadb_cancel: every later read or write fails at once
  unsigned int (*errorNumber)(MYSQL* mysql);
  const char* (*error)(MYSQL* mysql);
  int (*realQuery)(MYSQL* mysql, const char* query, unsigned long length);
  // mysql_next_result: 0 when the next statement's result is there, -1 when
  // there is none, above 0 when that statement failed.
  int (*nextResult)(MYSQL* mysql);
  char (*moreResults)(MYSQL* mysql);  // mysql_more_results: nonzero when results follow
  MYSQL_RES* (*useResult)(MYSQL* mysql);
  unsigned int (*fieldCount)(MYSQL* mysql);
  unsigned long long (*affectedRows)(MYSQL* mysql);
  unsigned int (*numFields)(MYSQL_RES* result);
  MysqlField* (*fetchFieldDirect)(MYSQL_RES* result, unsigned int column);
  MYSQL_ROW (*fetchRow)(MYSQL_RES* result);
  // mysql_fetch_row_start and _cont: 0 when the row (or the end) was there,
  // else what the call waits for before it can go on.
  int (*fetchRowStart)(MYSQL_ROW* row, MYSQL_RES* result);
  int (*fetchRowCont)(MYSQL_ROW* row, MYSQL_RES* result, int ready);
  unsigned long* (*fetchLengths)(MYSQL_RES* result);
  void (*freeResult)(MYSQL_RES* result);
  const char* (*sslCipher)(MYSQL* mysql);
  unsigned long (*threadId)(MYSQL* mysql);  // mysql_thread_id: the session's id on the server
  dbxcommon::ClientSocket (*socket)(MYSQL* mysql);  // mysql_get_socket: my_socket
};

// The owners of a connection's handle (mysql_close) and of a result
// (mysql_free_result).
using HandleOwner = dbxcommon::HandleOwner<MysqlApi, MYSQL, &MysqlApi::close>;
using ResultOwner = dbxcommon::HandleOwner<MysqlApi, MYSQL_RES, &MysqlApi::freeResult>;

// The entry points of the client library `vendorLib`, loaded with dlopen
// (never unloaded) the first time it is asked for. Null when the library
// cannot be loaded or lacks one of them; *problem then says why.
const MysqlApi* LoadMysqlApi(const std::string& vendorLib, std::string* problem);

}  // namespace mysqldrv
