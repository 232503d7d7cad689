#include "PgApi.h"

#include "dbxcommon/VendorLibrary.h"

namespace pgdrv {
namespace {

// The functions the driver uses, by their names in the library.
void Bind(dbxcommon::FunctionBinder& bind, PgApi& api) {
  bind("PQconnectdbParams", &api.connectdbParams);
  bind("PQstatus", &api.status);
  bind("PQhost", &api.host);
  bind("PQport", &api.port);
  bind("PQdb", &api.db);
  bind("PQuser", &api.user);
  bind("PQerrorMessage", &api.errorMessage);
  bind("PQfinish", &api.finish);
  bind("PQreset", &api.reset);
  bind("PQexec", &api.exec);
  bind("PQexecParams", &api.execParams);
  bind("PQdescribePortal", &api.describePortal);
  bind("PQresultStatus", &api.resultStatus);
  bind("PQresultErrorField", &api.resultErrorField);
  bind("PQclear", &api.clear);
  bind("PQntuples", &api.ntuples);
  bind("PQnfields", &api.nfields);
  bind("PQfname", &api.fname);
  bind("PQftype", &api.ftype);
  bind("PQfmod", &api.fmod);
  bind("PQgetvalue", &api.getvalue);
  bind("PQgetlength", &api.getlength);
  bind("PQgetisnull", &api.getisnull);
  bind("PQcmdTuples", &api.cmdTuples);
  bind("PQsocket", &api.socket);
  bind("PQgetCancel", &api.getCancel);
  bind("PQfreeCancel", &api.freeCancel);
  bind("PQcancel", &api.cancel);
}

}  // namespace

const PgApi* LoadPgApi(const std::string& vendorLib, std::string* problem) {
  return dbxcommon::LoadFunctionTable(vendorLib, Bind, problem);
}

}  // namespace pgdrv
