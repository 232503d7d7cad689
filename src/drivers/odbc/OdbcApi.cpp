/*
 * Looks up each ODBC function the driver calls by its exported name and stores its address in the
 * matching member of an OdbcApi table. LoadOdbcApi passes Bind to the shared library loader
 * together with the library's name, so the list in Bind is the one place that ties names to
 * members.
 */
#include "OdbcApi.h"

#include "dbxcommon/VendorLibrary.h"

namespace odbcdrv {
namespace {

// The functions the driver uses, by their names in the library.
void Bind(dbxcommon::FunctionBinder& bind, OdbcApi& api) {
  bind("SQLAllocHandle", &api.AllocHandle);
  bind("SQLFreeHandle", &api.FreeHandle);
  bind("SQLSetEnvAttr", &api.SetEnvAttr);
  // The compiler does not check the name against the member, so a W name must go with a member
  // declared from the W function.
  bind("SQLSetConnectAttrW", &api.SetConnectAttr);
  bind("SQLGetConnectAttrW", &api.GetConnectAttr);
  bind("SQLConnectW", &api.Connect);
  bind("SQLDriverConnectW", &api.DriverConnect);
  bind("SQLDisconnect", &api.Disconnect);
  bind("SQLGetInfoW", &api.GetInfo);
  bind("SQLGetDiagRecW", &api.GetDiagRec);
  bind("SQLSetStmtAttrW", &api.SetStmtAttr);
  bind("SQLPrepareW", &api.Prepare);
  bind("SQLExecute", &api.Execute);
  bind("SQLExecDirectW", &api.ExecDirect);
  bind("SQLNumResultCols", &api.NumResultCols);
  bind("SQLRowCount", &api.RowCount);
  bind("SQLDescribeColW", &api.DescribeCol);
  bind("SQLColAttributeW", &api.ColAttribute);
  bind("SQLFetch", &api.Fetch);
  bind("SQLSetPos", &api.SetPos);
  bind("SQLGetData", &api.GetData);
  bind("SQLCloseCursor", &api.CloseCursor);
  bind("SQLFreeStmt", &api.FreeStmt);
  bind("SQLCancel", &api.Cancel);
}

}  // namespace

const OdbcApi* LoadOdbcApi(const std::string& vendorLib, std::string* problem) {
  return dbxcommon::LoadFunctionTable(vendorLib, Bind, problem);
}

}  // namespace odbcdrv
