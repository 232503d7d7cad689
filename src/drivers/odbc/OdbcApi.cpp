#include "OdbcApi.h"

#include <memory>

#include "dbxcommon/VendorLibrary.h"

namespace odbcdrv {
namespace {

using dbxcommon::BindFunction;

std::unique_ptr<OdbcApi> Load(const std::string& vendorLib, std::string* problem) {
  // The library stays loaded for the rest of the process: the function
  // pointers handed out below must never dangle.
  void* library = dbxcommon::OpenVendorLibrary(vendorLib, problem);
  if (library == nullptr) return nullptr;
  auto api = std::make_unique<OdbcApi>();
  const bool complete =
      BindFunction(library, "SQLAllocHandle", &api->AllocHandle, problem) &&
      BindFunction(library, "SQLFreeHandle", &api->FreeHandle, problem) &&
      BindFunction(library, "SQLSetEnvAttr", &api->SetEnvAttr, problem) &&
      BindFunction(library, "SQLSetConnectAttrW", &api->SetConnectAttr, problem) &&
      BindFunction(library, "SQLConnectW", &api->Connect, problem) &&
      BindFunction(library, "SQLDriverConnectW", &api->DriverConnect, problem) &&
      BindFunction(library, "SQLDisconnect", &api->Disconnect, problem) &&
      BindFunction(library, "SQLGetInfoW", &api->GetInfo, problem) &&
      BindFunction(library, "SQLGetDiagRecW", &api->GetDiagRec, problem) &&
      BindFunction(library, "SQLSetStmtAttrW", &api->SetStmtAttr, problem) &&
      BindFunction(library, "SQLPrepareW", &api->Prepare, problem) &&
      BindFunction(library, "SQLExecute", &api->Execute, problem) &&
      BindFunction(library, "SQLExecDirectW", &api->ExecDirect, problem) &&
      BindFunction(library, "SQLNumResultCols", &api->NumResultCols, problem) &&
      BindFunction(library, "SQLRowCount", &api->RowCount, problem) &&
      BindFunction(library, "SQLDescribeColW", &api->DescribeCol, problem) &&
      BindFunction(library, "SQLColAttributeW", &api->ColAttribute, problem) &&
      BindFunction(library, "SQLFetch", &api->Fetch, problem) &&
      BindFunction(library, "SQLSetPos", &api->SetPos, problem) &&
      BindFunction(library, "SQLGetData", &api->GetData, problem) &&
      BindFunction(library, "SQLCloseCursor", &api->CloseCursor, problem) &&
      BindFunction(library, "SQLFreeStmt", &api->FreeStmt, problem) &&
      BindFunction(library, "SQLCancel", &api->Cancel, problem);
  if (!complete) return nullptr;
  return api;
}

}  // namespace

const OdbcApi* LoadOdbcApi(const std::string& vendorLib, std::string* problem) {
  return dbxcommon::LoadOnce(vendorLib, Load, problem);
}

}  // namespace odbcdrv
