#pragma once
// The part of libpq's C interface that the driver uses, found at run time in
// the client library named by the connection's VendorLib. Types, constants
// and signatures follow libpq's public documentation.

#include <string>

namespace pgdrv {

struct PGconn;
struct PGresult;
struct PGcancel;
using Oid = unsigned int;

// ConnStatusType
inline constexpr int CONNECTION_OK = 0;

// ExecStatusType
inline constexpr int PGRES_COMMAND_OK = 1;
inline constexpr int PGRES_TUPLES_OK = 2;
inline constexpr int PGRES_FATAL_ERROR = 7;
inline constexpr int PGRES_PIPELINE_SYNC = 10;

// Result formats of PQsendQueryParams.
inline constexpr int kTextFormat = 0;
inline constexpr int kBinaryFormat = 1;

// One entry of PQconninfoParse's answer.
struct PQconninfoOption {
  char* keyword;
  char* envvar;
  char* compiled;
  char* val;
  char* label;
  char* dispchar;
  int dispsize;
};

// Fields of PQresultErrorField.
inline constexpr int PG_DIAG_SQLSTATE = 'C';
inline constexpr int PG_DIAG_MESSAGE_PRIMARY = 'M';

struct PgApi {
  PGconn* (*connectdbParams)(const char* const* keywords, const char* const* values,
                             int expandDbname);
  int (*status)(const PGconn* conn);
  // The target of a connection, also of one that failed: the host and port
  // tried last, the database and the user.
  char* (*host)(const PGconn* conn);
  char* (*port)(const PGconn* conn);
  char* (*db)(const PGconn* conn);
  char* (*user)(const PGconn* conn);
  char* (*errorMessage)(const PGconn* conn);
  void (*finish)(PGconn* conn);
  void (*reset)(PGconn* conn);
  int (*sendQuery)(PGconn* conn, const char* command);
  int (*sendQueryParams)(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                         const char* const* paramValues, const int* paramLengths,
                         const int* paramFormats, int resultFormat);
  int (*sendDescribePortal)(PGconn* conn, const char* portalName);
  PGresult* (*getResult)(PGconn* conn);
  int (*consumeInput)(PGconn* conn);
  int (*isBusy)(PGconn* conn);
  int (*enterPipelineMode)(PGconn* conn);
  int (*exitPipelineMode)(PGconn* conn);
  int (*pipelineSync)(PGconn* conn);
  PQconninfoOption* (*conninfoParse)(const char* conninfo, char** errmsg);
  void (*conninfoFree)(PQconninfoOption* options);
  void (*freemem)(void* ptr);
  int (*resultStatus)(const PGresult* res);
  char* (*resultErrorField)(const PGresult* res, int fieldcode);
  void (*clear)(PGresult* res);
  int (*ntuples)(const PGresult* res);
  int (*nfields)(const PGresult* res);
  char* (*fname)(const PGresult* res, int column);
  Oid (*ftype)(const PGresult* res, int column);
  int (*fmod)(const PGresult* res, int column);
  char* (*getvalue)(const PGresult* res, int row, int column);
  int (*getlength)(const PGresult* res, int row, int column);
  int (*getisnull)(const PGresult* res, int row, int column);
  char* (*cmdTuples)(PGresult* res);
  int (*socket)(const PGconn* conn);
  PGcancel* (*getCancel)(PGconn* conn);
  void (*freeCancel)(PGcancel* cancel);
  int (*cancel)(PGcancel* cancel, char* errbuf, int errbufsize);
};

// The entry points of the client library `vendorLib`, loaded with dlopen
// (never unloaded) the first time it is asked for. Null when the library
// cannot be loaded or lacks one of them; *problem then says why.
const PgApi* LoadPgApi(const std::string& vendorLib, std::string* problem);

}  // namespace pgdrv
