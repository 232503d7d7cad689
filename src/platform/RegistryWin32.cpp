/*
 * Opens a key below HKEY_CURRENT_USER and copies all its values into a RegistryKey, so that later
 * lookups need no open handle. OpenCurrentUserKey turns the path into a subkey name, opens it for
 * reading and hands the handle to OpenKey, which closes it on every return. ReadValues then sizes
 * its buffers from the key and enumerates the values, starting over when one has outgrown them
 * meanwhile.
 */
#include <windows.h>

#include <vector>

#include "core/Text.h"
#include "ivleaf/Utf8.h"
#include "ivleaf/Wide.h"
#include "platform/Registry.h"
#include "platform/Trace.h"

namespace iv {

namespace {

// An open registry key, closed with its owner.
class OpenKey {
 public:
  explicit OpenKey(HKEY key) : key_(key) {}
  ~OpenKey() { RegCloseKey(key_); }
  // Not copyable: a second owner would close the same handle again.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

RegistryType TypeOf(DWORD type) {
  switch (type) {
    case REG_SZ:
      return RegistryType::String;
    case REG_EXPAND_SZ:
      return RegistryType::ExpandString;
    case REG_DWORD:
      return RegistryType::DWord;
    case REG_BINARY:
      return RegistryType::Binary;
    default:
      return RegistryType::Other;
  }
}

// The key's path as RegOpenKeyExW takes it: no leading "\", "/" as "\".
std::wstring SubKey(std::string_view keyPath) {
  // Slashes are turned before the leading ones are dropped, so "/Software/App" also becomes
  // "Software\App".
  std::string path(keyPath);
  for (char& c : path)
    if (c == '/') c = '\\';
  while (path.starts_with('\\')) path.erase(0, 1);
  return ivleaf::Wide(path);
}

// Every value of `key` by its name in lower case; false when the key cannot
// be read (it changed under the reading too often).
bool ReadValues(HKEY key, std::map<std::string, RegistryValue>& values) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Sizes are asked anew on each attempt, since a value may have grown since the last one.
    DWORD count = 0, longestName = 0, longestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                         &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS)
      return false;
    // The longest name is counted without its NUL: a name of 5 characters needs room for 6.
    std::vector<wchar_t> name(longestName + 1);
    std::vector<BYTE> data(longestData + 2);
    values.clear();
    bool changed = false;
    for (DWORD i = 0; i < count; ++i) {
      // RegEnumValueW overwrites both sizes with the lengths it wrote, so they are set back to the
      // full buffers for each value.
      DWORD nameLength = static_cast<DWORD>(name.size());
      DWORD dataSize = static_cast<DWORD>(data.size());
      DWORD type = 0;
      const LSTATUS status =
          RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
      // Values were deleted since the count was taken; those read so far are the result.
      if (status == ERROR_NO_MORE_ITEMS) break;
      // A value no longer fits its buffer: the attempt is given up and its partial result cleared
      // by the next.
      if (status == ERROR_MORE_DATA) {
        changed = true;
        break;
      }
      if (status != ERROR_SUCCESS) return false;
      const std::string bytes(reinterpret_cast<const char*>(data.data()), dataSize);
      RegistryValue value{TypeOf(type), bytes};
      // Only text is converted from UTF-16; the other types keep their raw bytes.
      if (type == REG_SZ || type == REG_EXPAND_SZ) value.data = ivleaf::Utf16LeToUtf8(bytes, true);
      values.insert_or_assign(LowerCase(ivleaf::Narrow(std::wstring_view(name.data(), nameLength))),
                              std::move(value));
    }
    if (!changed) return true;
  }
  return false;
}

}  // namespace

std::optional<RegistryKey> OpenCurrentUserKey(std::string_view keyPath) {
  HKEY key = nullptr;
  const LSTATUS status =
      RegOpenKeyExW(HKEY_CURRENT_USER, SubKey(keyPath).c_str(), 0, KEY_QUERY_VALUE, &key);
  TraceOnChange("registry key", "registry key HKEY_CURRENT_USER\\", keyPath,
                status == ERROR_SUCCESS ? ": read" : ": not there");
  if (status != ERROR_SUCCESS) return std::nullopt;
  const OpenKey open(key);
  std::map<std::string, RegistryValue> values;
  if (!ReadValues(key, values)) return std::nullopt;
  return RegistryKey(std::move(values));
}

}  // namespace iv
