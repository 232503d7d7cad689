#pragma once
// The texts of the database-access layer's own errors. Those with "%s" are
// composed with Format() below.

#include <initializer_list>
#include <string>
#include <string_view>

namespace iv {

inline constexpr std::string_view kConnectionNameMissing = "Connection name missing";
inline constexpr std::string_view kConfigFileNotFound =
    "Driver/Connection Registry File '%s' not found";
inline constexpr std::string_view kMissingDriverName = "Missing DriverName property";
inline constexpr std::string_view kLibraryNameNotSet = "DLL/Shared Library Name not Set";
inline constexpr std::string_view kMissingDatabase = "Missing Database property";
inline constexpr std::string_view kUnableToLoad = "Unable to Load %s";
inline constexpr std::string_view kUnableToFindProcedure = "Unable to Find Procedure %s";
inline constexpr std::string_view kCannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view kInvalidRegistryDataType = "Invalid data type for '%s'";
inline constexpr std::string_view kNulInEntry =
    "The entry '%s' on line %s of %s holds a NUL character";
// A password in a configuration file that others may read: used all the
// same, with this one line on standard error (in the trace's form).
inline constexpr std::string_view kPasswordReadableByOthers =
    "warning: %s holds a password and may be read by other users (mode %s); make it private "
    "with \"chmod 600 %s\"; the password is used all the same";
inline constexpr std::string_view kPasswordReadableByOthersNotOwner =
    "warning: %s holds a password and may be read by other users (mode %s); its owner can make "
    "it private with \"chmod 600 %s\", or keep the password in a private copy of your own, "
    "named by the registry value \"Connection Registry File\"; the password is used all the "
    "same";
inline constexpr std::string_view kErrorMappingFailed = "SQL Error: Error mapping failed";
inline constexpr std::string_view kNoErrorMapping = "DBX Error: No Mapping for Error Code Found";

// The text with its one "%s" replaced by `argument`.
inline std::string Format(std::string_view text, std::string_view argument) {
  std::string result(text);
  const auto at = result.find("%s");
  if (at != std::string::npos) result.replace(at, 2, argument);
  return result;
}

// The text with each "%s" in turn replaced by the next of `arguments`; an
// argument's own "%s" stays as it is.
inline std::string Format(std::string_view text,
                          std::initializer_list<std::string_view> arguments) {
  std::string result;
  std::size_t from = 0;
  for (const std::string_view argument : arguments) {
    const auto at = text.find("%s", from);
    if (at == std::string_view::npos) break;
    result.append(text.substr(from, at - from)).append(argument);
    from = at + 2;
  }
  return result.append(text.substr(from));
}

}  // namespace iv
