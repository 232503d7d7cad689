#pragma once
// The ODBC API's headers: unixODBC's on Linux; on Windows mingw-w64's, which
// need windows.h before them.

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
