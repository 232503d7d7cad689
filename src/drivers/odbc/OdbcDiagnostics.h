#pragma once
// The text of a data source's diagnostics: the records of SQLGetDiagRec as
// the driver's error text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace odbcdrv {

// One diagnostic record of SQLGetDiagRec.
struct Diagnostic {
  std::string sqlState;  // five characters
  std::int32_t nativeError;
  std::string message;
};

// The records as the driver's error text: each message, trailing blanks and
// line breaks removed, followed by " (SQLSTATE xxxxx)"; one line a record.
// A record of IM002 (the driver manager found no such data source) names
// `dataSource` after it, when that is not empty, as ': data source "x"'.
// `fallback` when there is no record.
std::string DiagnosticText(const std::vector<Diagnostic>& records, std::string_view fallback,
                           std::string_view dataSource = {});

}  // namespace odbcdrv
