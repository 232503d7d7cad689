#pragma once
// Error texts of the PostgreSQL driver's objects. Every failure the server or
// libpq reports has the driver's own status, so that its text is asked for.

#include "dbxcommon/ErrorText.h"

namespace pgdrv {

using dbxcommon::WithErrorText;

}  // namespace pgdrv
