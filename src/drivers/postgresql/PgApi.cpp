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
  bind("PQsendQuery", &api.sendQuery);
  bind("PQsendQueryParams", &api.sendQueryParams);
  bind("PQsendDescribePortal", &api.sendDescribePortal);
  bind("PQgetResult", &api.getResult);
  bind("PQconsumeInput", &api.consumeInput);
  bind("PQisBusy", &api.isBusy);
  bind("PQenterPipelineMode", &api.enterPipelineMode);
  bind("PQexitPipelineMode", &api.exitPipelineMode);
  bind("PQpipelineSync", &api.pipelineSync);
  bind("PQconninfoParse", &api.conninfoParse);
  bind("PQconninfoFree", &api.conninfoFree);
  bind("PQfreemem", &api.freemem);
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
  // libpq pulls in some twenty libraries (TLS, Kerberos, LDAP...) whose
  // calls a session mostly never makes: bound at the first call, the load
  // costs about 0.5 ms less of a query command's 11 ms (bench/pg_run.sh).
  return dbxcommon::LoadFunctionTable(vendorLib, Bind, problem, dbxcommon::Binding::AtFirstCall);
}

}  // namespace pgdrv
