#pragma once
// The texts of non-zero driver statuses: a fixed text for the framework's own
// codes, the driver's message for 255 and above.

#include <string>
#include <string_view>

#include "dbx/DbxDriver.h"

namespace iv {

// The fixed text of a framework status (1 to 254); empty for 0 and for the
// driver's own statuses (255 and above).
std::string_view FrameworkStatusText(dbx::Status status);

// The driver's own text, asked of `source` (length, then message into a
// zeroed buffer of the length plus one, cut at the first NUL). A failing call,
// or no source, gives `lastError`, or "SQL Error: Error mapping failed" when
// that is empty; a length of 0 or less gives "SQL Error: Error mapping
// failed"; an empty result is replaced by `lastError`.
std::string DriverErrorText(dbx::IErrorSource* source, const std::string& lastError);

}  // namespace iv
