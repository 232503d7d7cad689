// The registry view on Windows: values written with the registry API into
// HKEY_CURRENT_USER\Software\DataAccess\Settings of the tests' wine prefix
// read back by the same rules as the .reg file on Linux, and the two
// configuration files located through them.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/Errors.h"
#include "data/ConfigFiles.h"
#include "ivleaf/Wide.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"

namespace iv {

namespace {

using namespace std::string_literals;

// Writes values into the current user's registry in raw form and checks what the program reads
// back through its own registry view. SettingsKey gives each test an absent key, and its Set
// stores exact types and bytes. One parameterized suite then compares single values by way of
// OpenCurrentUserKey, while a second stores the two path values and asks ConnectionConfigFilePath
// and DriverConfigFilePath what they make of them. The tests share one real registry key, so they
// depend on its removal around each test and must not run side by side under the same user.
const wchar_t* const kSettings = L"Software\\DataAccess\\Settings";

// UTF-16LE bytes of `text`, with a closing NUL unless `terminated` is false.
std::string Utf16(const std::string& text, bool terminated = true) {
  // The size is counted in bytes, not characters: with wchar_t of two bytes, "ab" gives 6 bytes
  // with its NUL and 4 without.
  std::wstring wide = ivleaf::Wide(text);
  if (terminated) wide += L'\0';
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

// The settings key, emptied before and removed after each test.
class SettingsKey : public testing::Test {
 protected:
  void SetUp() override { Remove(); }
  void TearDown() override { Remove(); }

  // Deletes the parent of the settings key with everything below it, so subkeys made by a test go
  // too. The result is ignored because the key is often not there, as before the first test.
  static void Remove() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\DataAccess"); }

  // Sets `name` (under the subkey `subkey` when given) to `type` and `bytes`.
  static void Set(const std::string& name, DWORD type, const std::string& bytes,
                  const wchar_t* subkey = kSettings) {
    HKEY key = nullptr;
    // Creates the key along with any missing parents, or opens it if it exists, so repeated calls
    // add to or overwrite the same key. A failed assertion leaves only this function; the calling
    // test goes on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The status is kept and checked only after the key is closed, since a failing ASSERT returns
    // at once and would leak the handle.
    const LSTATUS status = RegSetValueExW(key, ivleaf::Wide(name).c_str(), 0, type,
                                          reinterpret_cast<const BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS) << name;
  }
};

struct ValueCase {
  const char* title;
  const char* name;  // as written
  DWORD type;
  std::string bytes;
  const char* lookup;  // as asked for
  // No value here means that the lookup must find nothing.
  std::optional<RegistryValue> expected;
};

// GoogleTest finds this by argument type and prints the title in place of the parameter's raw
// bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.title; }

class RegistryApiValue : public SettingsKey, public testing::WithParamInterface<ValueCase> {};

TEST_P(RegistryApiValue, ReadsTheValue) {
  const ValueCase& c = GetParam();
  Set(c.name, c.type, c.bytes);
  const auto key = OpenCurrentUserKey("\\Software\\DataAccess\\Settings");
  ASSERT_TRUE(key.has_value());
  const auto value = key->Value(c.lookup);
  // Presence is compared first; past this line both sides have a value or neither has, so the
  // return below covers the missing case before anything is dereferenced.
  ASSERT_EQ(value.has_value(), c.expected.has_value());
  if (!value) return;
  EXPECT_EQ(value->type, c.expected->type);
  EXPECT_EQ(value->data, c.expected->data);
}

using V = RegistryValue;
using T = RegistryType;

// REG_SZ and REG_EXPAND_SZ come back as UTF-8 text cut at the first NUL, with variables left as
// written; the other types come back as their stored bytes. The s suffix keeps embedded NULs,
// which a plain literal would lose at the first one. The text outside ASCII includes a four-byte
// UTF-8 character, which takes a surrogate pair in UTF-16.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryApiValue,
    testing::Values(
        ValueCase{"text", "Connection Registry File", REG_SZ, Utf16("C:\\dbx\\conn.ini"),
                  "Connection Registry File", V{T::String, "C:\\dbx\\conn.ini"}},
        ValueCase{"empty text", "Empty", REG_SZ, Utf16(""), "Empty", V{T::String, ""}},
        ValueCase{"text without its NUL", "S", REG_SZ, Utf16("ab", false), "S", V{T::String, "ab"}},
        ValueCase{"text up to its first NUL", "S", REG_SZ, Utf16("ab\0cd"s), "S",
                  V{T::String, "ab"}},
        ValueCase{"text outside ASCII", "S", REG_SZ, Utf16("\xc3\xa9\xf0\x9f\x98\x80"), "S",
                  V{T::String, "\xc3\xa9\xf0\x9f\x98\x80"}},
        ValueCase{"value name without regard to case", "Driver Registry File", REG_SZ, Utf16("d"),
                  "DRIVER registry file", V{T::String, "d"}},
        ValueCase{"default value by @", "", REG_SZ, Utf16("dflt"), "@", V{T::String, "dflt"}},
        ValueCase{"default value by empty name", "", REG_SZ, Utf16("dflt"), "",
                  V{T::String, "dflt"}},
        ValueCase{"dword", "N", REG_DWORD, "\xcd\xab\x00\x00"s, "N",
                  V{T::DWord, "\xcd\xab\x00\x00"s}},
        ValueCase{"binary", "B", REG_BINARY, "\xde\xad\x00\x01"s, "B",
                  V{T::Binary, "\xde\xad\x00\x01"s}},
        ValueCase{"empty binary", "B", REG_BINARY, "", "B", V{T::Binary, ""}},
        ValueCase{"expandable text, unexpanded", "E", REG_EXPAND_SZ, Utf16("%HOME%/x"), "E",
                  V{T::ExpandString, "%HOME%/x"}},
        ValueCase{"expandable text outside ASCII", "E", REG_EXPAND_SZ,
                  Utf16("\xc3\xa9\xf0\x9f\x98\x80"), "E",
                  V{T::ExpandString, "\xc3\xa9\xf0\x9f\x98\x80"}},
        ValueCase{"multi-string", "M", REG_MULTI_SZ, "a\0\0\0b\0\0\0\0\0"s, "M",
                  V{T::Other, "a\0\0\0b\0\0\0\0\0"s}},
        ValueCase{"qword", "Q", REG_QWORD, "\x01\0\0\0\0\0\0\0"s, "Q",
                  V{T::Other, "\x01\0\0\0\0\0\0\0"s}},
        ValueCase{"missing value", "A", REG_SZ, Utf16("1"), "B", std::nullopt}));

TEST_F(SettingsKey, NoKeyOpensNothing) {
  EXPECT_FALSE(OpenCurrentUserKey("\\Software\\DataAccess\\Settings").has_value());
}

// The value is written as "A" and asked for as "a", so its name is matched without regard to case
// along each path too. The last path also has forward slashes as separators.
TEST_F(SettingsKey, KeyPathsOpenWithoutRegardToCaseOrLeadingSeparator) {
  Set("A", REG_SZ, Utf16("1"));
  for (const char* path : {"\\Software\\DataAccess\\Settings", "Software\\DataAccess\\Settings",
                           "\\SOFTWARE\\dataaccess\\SETTINGS", "/Software/DataAccess/Settings"}) {
    const auto key = OpenCurrentUserKey(path);
    ASSERT_TRUE(key.has_value()) << path;
    EXPECT_EQ(key->Value("a")->data, "1") << path;
  }
}

// Writing into Sub creates Settings as its parent, so the key opens and only the value is missing.
TEST_F(SettingsKey, ValueOfASubkeyIsNotTheKeys) {
  Set("A", REG_SZ, Utf16("sub"), L"Software\\DataAccess\\Settings\\Sub");
  const auto key = OpenCurrentUserKey("\\Software\\DataAccess\\Settings");
  ASSERT_TRUE(key.has_value());
  EXPECT_FALSE(key->Value("A").has_value());
}

// The second Set overwrites the first; a result cached from the first opening would still give
// "1".
TEST_F(SettingsKey, EveryOpeningReadsTheRegistryAnew) {
  Set("A", REG_SZ, Utf16("1"));
  EXPECT_EQ(OpenCurrentUserKey("\\Software\\DataAccess\\Settings")->Value("A")->data, "1");
  Set("A", REG_SZ, Utf16("2"));
  EXPECT_EQ(OpenCurrentUserKey("\\Software\\DataAccess\\Settings")->Value("A")->data, "2");
}

// The two configuration files through the registry values, as on Linux.
struct LookupCase {
  const char* what;
  std::optional<DWORD> type;  // no value at all without one
  std::string bytes;
  // The path the lookup gives; "" for the default beside the program, and
  // nullopt for a value of a type other than text.
  std::optional<std::string> path;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.what; }

class RegistryApiLookup : public SettingsKey, public testing::WithParamInterface<LookupCase> {
 protected:
  // The base class empties the key first, otherwise values of an earlier run could remain.
  void SetUp() override {
    SettingsKey::SetUp();
    const LookupCase& c = GetParam();
    // The key stands, also when the case has no value.
    Set("Other", REG_SZ, Utf16("x"));
    // Leaves a key that holds neither path, unlike the test without any key at the end.
    if (!c.type) return;
    Set("Connection Registry File", *c.type, c.bytes);
    Set("Driver Registry File", *c.type, c.bytes);
  }

  // Call only for a case that has a path, as it is dereferenced unchecked. An empty path with
  // "dbxdrivers.ini" gives ProgramFolder() + "/dbxdrivers.ini".
  std::string Expected(std::string_view defaultName) const {
    const std::string& path = *GetParam().path;
    return path.empty() ? ProgramFolder() + "/" + std::string(defaultName) : path;
  }
};

// A value of the wrong type parts the two lookups: the connection file's gives an empty path, the
// driver file's throws and names the value.
TEST_P(RegistryApiLookup, GivesTheValueTheDefaultOrTheError) {
  if (GetParam().path) {
    EXPECT_EQ(ConnectionConfigFilePath(), Expected("dbxconnections.ini"));
    EXPECT_EQ(DriverConfigFilePath(), Expected("dbxdrivers.ini"));
    return;
  }
  EXPECT_EQ(ConnectionConfigFilePath(), "");  // the error is dropped
  try {
    DriverConfigFilePath();
    // FAIL returns from the test and does not throw, so the handler below sees only the lookup's
    // own error.
    FAIL() << "no error raised";
  } catch (const ERegistryException& error) {
    EXPECT_EQ(error.Message(), "Invalid data type for 'Driver Registry File'");
  }
}

// The type alone does not decide the error: binary data of four bytes raises it, while an empty
// binary value counts as empty and gives the default.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryApiLookup,
    testing::Values(LookupCase{"text", REG_SZ, Utf16("C:\\issueview\\files.ini"),
                               "C:\\issueview\\files.ini"},
                    LookupCase{"text with a variable, unexpanded", REG_SZ,
                               Utf16("%USERPROFILE%\\f.ini"), "%USERPROFILE%\\f.ini"},
                    LookupCase{"expandable text, unexpanded", REG_EXPAND_SZ,
                               Utf16("%APPDATA%\\files.ini"), "%APPDATA%\\files.ini"},
                    LookupCase{"empty text", REG_SZ, Utf16(""), ""},
                    LookupCase{"empty expandable text", REG_EXPAND_SZ, Utf16(""), ""},
                    LookupCase{"dword", REG_DWORD, "\0\0\0\0"s, std::nullopt},
                    LookupCase{"binary with data", REG_BINARY, "/tmp", std::nullopt},
                    LookupCase{"empty binary", REG_BINARY, "", ""},
                    LookupCase{"missing value", std::nullopt, "", ""}));

TEST_F(SettingsKey, NoKeyGivesTheDefaultsBesideTheProgram) {
  EXPECT_EQ(ConnectionConfigFilePath(), ProgramFolder() + "/dbxconnections.ini");
  EXPECT_EQ(DriverConfigFilePath(), ProgramFolder() + "/dbxdrivers.ini");
}

}  // namespace

}  // namespace iv
