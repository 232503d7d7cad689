#pragma once
// Text as ODBC hands it over: wide characters in UTF-16, and the blanks
// that data sources put around a value or after a message.

#include <string_view>

#include "ivleaf/Blanks.h"
#include "ivleaf/Utf8.h"

namespace odbcdrv {

// ODBC's wide characters are UTF-16: the leaf library converts them.
using ivleaf::Utf16ToUtf8;
using ivleaf::Utf8ToUtf16;

// `text` without white space (the leaf library's rule) at either end: the
// text that SQLGetData(SQL_C_CHAR) gave for a number, a date or a time
// (" -3" gives "-3"), or an attribute name of a connection string.
constexpr std::string_view WithoutBlanks(std::string_view text) {
  return ivleaf::Trimmed(text, ivleaf::IsWhiteSpace);
}

}  // namespace odbcdrv
