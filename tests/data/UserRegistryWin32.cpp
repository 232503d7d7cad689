// The Windows side of the data tests' UserRegistry (ConnectionFixture.h):
// the values of .reg lines written with the registry API.

#include <windows.h>

#include "ConnectionFixture.h"
#include "ivleaf/Wide.h"
#include "platform/RegFile.h"

namespace iv {

namespace connection_test {

// Takes values as .reg lines, parses them with the program's own reader and writes the outcome to
// the real registry of the user.
void UserRegistry::SetRegistryValues(const std::vector<std::string>& values) const {
  // Values of an earlier call must not survive, as this call sets the whole content.
  Remove();
  std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings]\r\n";
  for (const std::string& value : values) text += value + "\r\n";
  const auto keys = ParseRegFile(text);
  ASSERT_TRUE(keys.has_value());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\DataAccess\\Settings", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The parsed keys are stored under normalized paths, so the lookup must normalize too; at()
  // throws if the key is absent.
  for (const auto& [name, value] : keys->at(NormalizedKeyPath("Software\\DataAccess\\Settings"))) {
    std::string bytes = value.data;
    DWORD type = REG_NONE;
    switch (value.type) {
      case RegistryType::String:
      case RegistryType::ExpandString: {
        // The terminating NUL is part of the stored size: "ab" becomes three wide characters, 6
        // bytes on Windows.
        const std::wstring wide = ivleaf::Wide(value.data) + L'\0';
        bytes.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
        type = value.type == RegistryType::String ? REG_SZ : REG_EXPAND_SZ;
        break;
      }
      case RegistryType::DWord:
        type = REG_DWORD;
        break;
      case RegistryType::Binary:
        type = REG_BINARY;
        break;
      // Other types are written as REG_NONE with their bytes unchanged.
      case RegistryType::Other:
        break;
    }
    RegSetValueExW(key, ivleaf::Wide(name).c_str(), 0, type,
                   reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  }
  RegCloseKey(key);
}

// Deletes the parent key with everything below it. The result is ignored, because a key that does
// not exist is already the wanted state.
void UserRegistry::Remove() const { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\DataAccess"); }

}  // namespace connection_test

}  // namespace iv
