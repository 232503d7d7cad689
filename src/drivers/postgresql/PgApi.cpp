#include "PgApi.h"

#include <memory>

#include "dbxcommon/VendorLibrary.h"

namespace pgdrv {
namespace {

using dbxcommon::BindFunction;

std::unique_ptr<PgApi> Load(const std::string& vendorLib, std::string* problem) {
  // The library stays loaded for the rest of the process: the function
  // pointers handed out below must never dangle.
  void* library = dbxcommon::OpenVendorLibrary(vendorLib, problem);
  if (library == nullptr) return nullptr;
  auto api = std::make_unique<PgApi>();
  const bool complete =
      BindFunction(library, "PQconnectdbParams", &api->connectdbParams, problem) &&
      BindFunction(library, "PQstatus", &api->status, problem) &&
      BindFunction(library, "PQerrorMessage", &api->errorMessage, problem) &&
      BindFunction(library, "PQfinish", &api->finish, problem) &&
      BindFunction(library, "PQreset", &api->reset, problem) &&
      BindFunction(library, "PQexec", &api->exec, problem) &&
      BindFunction(library, "PQexecParams", &api->execParams, problem) &&
      BindFunction(library, "PQdescribePortal", &api->describePortal, problem) &&
      BindFunction(library, "PQresultStatus", &api->resultStatus, problem) &&
      BindFunction(library, "PQresultErrorField", &api->resultErrorField, problem) &&
      BindFunction(library, "PQclear", &api->clear, problem) &&
      BindFunction(library, "PQntuples", &api->ntuples, problem) &&
      BindFunction(library, "PQnfields", &api->nfields, problem) &&
      BindFunction(library, "PQfname", &api->fname, problem) &&
      BindFunction(library, "PQftype", &api->ftype, problem) &&
      BindFunction(library, "PQfmod", &api->fmod, problem) &&
      BindFunction(library, "PQgetvalue", &api->getvalue, problem) &&
      BindFunction(library, "PQgetlength", &api->getlength, problem) &&
      BindFunction(library, "PQgetisnull", &api->getisnull, problem) &&
      BindFunction(library, "PQcmdTuples", &api->cmdTuples, problem) &&
      BindFunction(library, "PQsocket", &api->socket, problem) &&
      BindFunction(library, "PQgetCancel", &api->getCancel, problem) &&
      BindFunction(library, "PQfreeCancel", &api->freeCancel, problem) &&
      BindFunction(library, "PQcancel", &api->cancel, problem);
  if (!complete) return nullptr;
  return api;
}

}  // namespace

const PgApi* LoadPgApi(const std::string& vendorLib, std::string* problem) {
  return dbxcommon::LoadOnce(vendorLib, Load, problem);
}

}  // namespace pgdrv
