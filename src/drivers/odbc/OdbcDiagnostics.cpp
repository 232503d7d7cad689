/*
 * Joins a data source's diagnostic records, in the order given, into one error text with a line
 * for each.
 */
#include "OdbcDiagnostics.h"

#include "OdbcText.h"

namespace odbcdrv {

std::string DiagnosticText(const std::vector<Diagnostic>& records, std::string_view fallback,
                           std::string_view dataSource) {
  std::string text;
  for (const Diagnostic& record : records) {
    const std::string_view message =
        ivleaf::Trimmed(record.message, ivleaf::IsWhiteSpace, ivleaf::Ends::Trailing);
    if (!text.empty()) text += '\n';
    text += message;
    text += " (SQLSTATE ";
    text += record.sqlState;
    text += ')';
    if (record.sqlState == "IM002" && !dataSource.empty())
      text.append(": data source \"").append(dataSource).append("\"");
  }
  // Each record adds at least its SQLSTATE part, so the text is empty only without records.
  return text.empty() ? std::string(fallback) : text;
}

}  // namespace odbcdrv
