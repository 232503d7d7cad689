#pragma once
// A read-only view of the current user's registry values, read anew each
// time a key is opened. On Windows they are the registry's own
// (HKEY_CURRENT_USER); on Linux they are kept in a per-user text file in the
// .reg export format (see CurrentUserRegistryFile).

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace iv {

enum class RegistryType { String, ExpandString, DWord, Binary, Other };

struct RegistryValue {
  RegistryType type;
  // String and ExpandString: the text (UTF-8) without its terminating NUL;
  // otherwise the raw bytes (DWord: 4 bytes, little-endian).
  std::string data;
};

class RegistryKey {
 public:
  // Values by their name in lower case ("" for the default value).
  explicit RegistryKey(std::map<std::string, RegistryValue> values);

  // The value of that name, compared without regard to case; "" or "@" is the
  // key's default value.
  std::optional<RegistryValue> Value(std::string_view name) const;

 private:
  std::map<std::string, RegistryValue> values_;
};

// Linux: "registry.reg" in the user's configuration folder (UserConfigFolder).
std::string CurrentUserRegistryFile();

// The key at `keyPath` ("\Software\DataAccess\Settings", the leading "\"
// optional) under HKEY_CURRENT_USER; nullopt when the key does not exist or
// cannot be opened for reading, or (Linux) the registry file does not or
// cannot be read whole (ReadWholeFile: not a regular file, or larger than
// kWholeFileLimit). On Windows the types are the registry's: REG_SZ is
// String, REG_EXPAND_SZ ExpandString (both up to their first NUL, never
// expanded), REG_DWORD DWord, REG_BINARY Binary, any other Other.
std::optional<RegistryKey> OpenCurrentUserKey(std::string_view keyPath);

}  // namespace iv
