/*
 * Turns a driver status into message text in two separate ways. Framework codes index a fixed
 * table, while the driver's own codes yield an empty view there and have their text fetched by
 * asking the error source for a length and then the message.
 */
#include "data/StatusCheck.h"

#include <array>
#include <cstdint>

#include "core/Text.h"
#include "data/DbMessages.h"

namespace iv {

std::string_view FrameworkStatusText(dbx::Status status) {
  static constexpr std::array<std::string_view, 19> kTexts = {
      "",
      "DBX Error: Insufficient Memory for Operation",
      "DBX Error: Invalid Field Type",
      "DBX Error: Invalid Handle",
      "DBX Error: Invalid Time",
      "DBX Error: Operation Not Supported",
      "DBX Error: Invalid Translation",
      "DBX Error: Invalid Parameter",
      "DBX Error: Argument out of Range",
      "DBX Error: Parameter Not Set",
      "DBX Error: Result set at EOF",
      "DBX Error: Invalid Username/Password",
      "DBX Error: Invalid Precision",
      "DBX Error: Invalid Length",
      "DBX Error: Invalid Transaction Isolation Level",
      "DBX Error: Invalid Transaction ID",
      "DBX Error: Duplicate Transaction ID",
      "",  // 17 has no text of its own
      "DBX Error: Local Transaction already active",
  };
  if (status == dbx::kSuccess || status >= dbx::kDriverError) return {};
  // The lower bound keeps a negative status from indexing the table. Status 10 gives the EOF text;
  // 17, whose entry is empty, falls through to the general text, as does 19.
  if (status > 0 && status < static_cast<dbx::Status>(kTexts.size()) && !kTexts[status].empty())
    return kTexts[status];
  return kNoErrorMapping;
}

std::string DriverErrorText(dbx::IErrorSource* source, const std::string& lastError) {
  const std::string callFailed = lastError.empty() ? std::string(kErrorMappingFailed) : lastError;
  std::string text;
  std::int32_t length = 0;
  if (source == nullptr || source->getErrorMessageLen(&length) != dbx::kSuccess) {
    text = callFailed;
  } else if (length <= 0) {
    text = kErrorMappingFailed;
  } else {
    // The extra zero byte ends the text even if the driver writes no terminator: a length of 5
    // gives 6 bytes.
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    if (source->getErrorMessage(buffer.data()) != dbx::kSuccess)
      text = callFailed;
    else
      text = UpToNul(buffer);
  }
  // Reached with empty text when the message starts with a NUL; the result is still empty if
  // lastError is too.
  if (text.empty()) text = lastError;
  return text;
}

}  // namespace iv
