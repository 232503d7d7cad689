#pragma once
// The part of the ODBC API that the driver calls, found at run time in the
// driver manager named by the connection's VendorLib (unixODBC's
// libodbc.so.2, Windows' odbc32.dll). Types, constants and signatures are those of the ODBC
// headers (sql.h, sqlext.h); the library is never linked. Every call that
// passes text is the wide-character (UTF-16) form, so that no conversion
// depends on the driver manager's idea of the locale.

#include <string>

#include "OdbcSql.h"

namespace odbcdrv {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters are UTF-16 here");

struct OdbcApi {
  decltype(&::SQLAllocHandle) AllocHandle;
  decltype(&::SQLFreeHandle) FreeHandle;
  decltype(&::SQLSetEnvAttr) SetEnvAttr;
  decltype(&::SQLSetConnectAttrW) SetConnectAttr;
  decltype(&::SQLGetConnectAttrW) GetConnectAttr;
  decltype(&::SQLConnectW) Connect;
  decltype(&::SQLDriverConnectW) DriverConnect;
  decltype(&::SQLDisconnect) Disconnect;
  decltype(&::SQLGetInfoW) GetInfo;
  decltype(&::SQLGetDiagRecW) GetDiagRec;
  decltype(&::SQLSetStmtAttrW) SetStmtAttr;
  decltype(&::SQLPrepareW) Prepare;
  decltype(&::SQLExecute) Execute;
  decltype(&::SQLExecDirectW) ExecDirect;
  decltype(&::SQLNumResultCols) NumResultCols;
  decltype(&::SQLRowCount) RowCount;
  decltype(&::SQLDescribeColW) DescribeCol;
  decltype(&::SQLColAttributeW) ColAttribute;
  decltype(&::SQLFetch) Fetch;
  decltype(&::SQLSetPos) SetPos;
  decltype(&::SQLGetData) GetData;
  decltype(&::SQLCloseCursor) CloseCursor;
  decltype(&::SQLFreeStmt) FreeStmt;
  decltype(&::SQLCancel) Cancel;
};

// The entry points of the driver manager `vendorLib`, loaded with dlopen
// (never unloaded) the first time it is asked for. Null when the library
// cannot be loaded or lacks one of them; *problem then says why.
const OdbcApi* LoadOdbcApi(const std::string& vendorLib, std::string* problem);

inline bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

}  // namespace odbcdrv
