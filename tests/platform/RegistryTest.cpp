/*
 * Checks reading the current user's settings from a text file in the format that regedit exports.
 * Most tests write a file into a temporary configuration folder, open a key by its path and look
 * at the values it gives. The fixture directs the reader there through XDG_CONFIG_HOME, so the
 * variable has to be set before a key is opened. The parser is also called directly, to check
 * which lines it skips and the reasons it gives. Later tests cover text encodings, deleted keys,
 * re-reading, the trace on stderr and things at the path that are not usable files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "platform/RegFile.h"
#include "platform/Registry.h"
#include "support/NotAFile.h"

namespace iv {

namespace {

// Points XDG_CONFIG_HOME at a temporary folder for the test's registry file,
// restoring the previous environment afterwards.
class RegistryFile : public testing::Test {
 protected:
  // The old value is copied into a string before setenv replaces it, since the pointer from getenv
  // may not stay valid afterwards.
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedConfig_ = old;
    setenv("XDG_CONFIG_HOME", folder_.Path().c_str(), 1);
  }
  void TearDown() override {
    // An empty savedConfig_ means the variable did not exist, so it is removed again instead of
    // being left as an empty text.
    if (savedConfig_)
      setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }

  // This path must agree with the one CurrentUserRegistryFile builds, or the tests would write one
  // file and read another.
  std::filesystem::path File() const { return folder_.Path() / "issueview" / "registry.reg"; }

  void Write(const std::string& bytes) const {
    // The folder is made here and not in SetUp, so a test that writes nothing sees neither file
    // nor folder. Calling it again for an existing folder does no harm.
    std::filesystem::create_directories(File().parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and the next opening sees all of it. Truncation makes a second Write replace the first.
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
  }

 private:
  TempFolder folder_;
  std::optional<std::string> savedConfig_;
};

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
// The key line ends in CR LF while many value lines in the cases end in a plain LF, so files with
// mixed line ends are covered as well.
const std::string kKey = "[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings]\r\n";

struct ValueCase {
  const char* title;
  std::string body;  // after the header
  const char* name;
  // Empty when the key opens but has no such value. A value that is there with no data is a
  // different case: it has a type and an empty text.
  std::optional<RegistryValue> expected;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.title; }

// RegistryFile is already a testing::Test, so just the parameter interface is added to it.
class RegistryValueTest : public RegistryFile, public testing::WithParamInterface<ValueCase> {};

TEST_P(RegistryValueTest, ReadsTheValue) {
  const ValueCase& c = GetParam();
  Write(kHeader + c.body);
  const auto key = OpenCurrentUserKey("\\Software\\DataAccess\\Settings");
  // The key has to open even in the cases that expect no value, so a missing value is told apart
  // from a missing key.
  ASSERT_TRUE(key.has_value());
  const auto value = key->Value(c.name);
  // Both sides must agree on whether there is a value. After that, the early return ends the cases
  // that expect none before anything is dereferenced.
  ASSERT_EQ(value.has_value(), c.expected.has_value());
  if (!value) return;
  EXPECT_EQ(value->type, c.expected->type);
  EXPECT_EQ(value->data, c.expected->data);
}

using V = RegistryValue;
using namespace std::string_literals;

// A dword is given as four bytes, lowest first: 0000abcd becomes cd ab 00 00. Types 1 and 2 in hex
// form are decoded from UTF-16LE to UTF-8 without their final NUL, so e9,00 becomes c3 a9, and the
// pair 3d,d8,00,de becomes one four-byte character. Types reported as Other keep their raw bytes,
// terminators included. The s suffix on a literal matters there, because a plain literal would be
// cut at its first NUL. Value names are compared without case, so "a" replaces "A".
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryValueTest,
    testing::Values(
        ValueCase{"text", kKey + "\"Connection Registry File\"=\"/etc/dbx/conn.ini\"\r\n",
                  "Connection Registry File", V{RegistryType::String, "/etc/dbx/conn.ini"}},
        ValueCase{"escapes", kKey + R"("Path"="C:\\dbx\\\"q\".ini")" + "\n", "Path",
                  V{RegistryType::String, R"(C:\dbx\"q".ini)"}},
        ValueCase{"empty text", kKey + "\"Empty\"=\"\"\n", "Empty", V{RegistryType::String, ""}},
        ValueCase{"value name without regard to case", kKey + "\"Driver Registry File\"=\"d\"\n",
                  "DRIVER registry file", V{RegistryType::String, "d"}},
        ValueCase{"default value by @", kKey + "@=\"dflt\"\n", "@",
                  V{RegistryType::String, "dflt"}},
        ValueCase{"default value by empty name", kKey + "@=\"dflt\"\n", "",
                  V{RegistryType::String, "dflt"}},
        ValueCase{"dword", kKey + "\"N\"=dword:0000abcd\n", "N",
                  V{RegistryType::DWord, "\xcd\xab\x00\x00"s}},
        ValueCase{"binary", kKey + "\"B\"=hex:de,ad,00,01\n", "B",
                  V{RegistryType::Binary, "\xde\xad\x00\x01"s}},
        ValueCase{"empty binary", kKey + "\"B\"=hex:\n", "B", V{RegistryType::Binary, ""}},
        ValueCase{"binary over continued lines", kKey + "\"B\"=hex:01,02,\\\r\n  03,04,\\\n  05\n",
                  "B", V{RegistryType::Binary, "\x01\x02\x03\x04\x05"s}},
        // "%HOME%/x" in UTF-16LE with its terminating NUL; not expanded
        ValueCase{"expandable text",
                  kKey + "\"E\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,2f,00,78,00,\\\n"
                         "  00,00\n",
                  "E", V{RegistryType::ExpandString, "%HOME%/x"}},
        ValueCase{"expandable text outside ASCII", kKey + "\"E\"=hex(2):e9,00,3d,d8,00,de,00,00\n",
                  "E", V{RegistryType::ExpandString, "\xc3\xa9\xf0\x9f\x98\x80"}},
        ValueCase{"text in hex form", kKey + "\"S\"=hex(1):61,00,62,00,00,00\n", "S",
                  V{RegistryType::String, "ab"}},
        ValueCase{"multi-string", kKey + "\"M\"=hex(7):61,00,00,00,62,00,00,00,00,00\n", "M",
                  V{RegistryType::Other, "a\0\0\0b\0\0\0\0\0"s}},
        ValueCase{"qword", kKey + "\"Q\"=hex(b):01,00,00,00,00,00,00,00\n", "Q",
                  V{RegistryType::Other, "\x01\0\0\0\0\0\0\0"s}},
        ValueCase{"later line wins", kKey + "\"A\"=\"1\"\n\"a\"=\"2\"\n", "A",
                  V{RegistryType::String, "2"}},
        ValueCase{
            "later block of the same key merges",
            kKey +
                "\"A\"=\"1\"\n[HKEY_CURRENT_USER\\software\\DATAACCESS\\settings]\n\"B\"=\"2\"\n",
            "A", V{RegistryType::String, "1"}},
        ValueCase{"HKCU stands for the current user",
                  "[HKCU\\Software\\DataAccess\\Settings]\n\"A\"=\"1\"\n", "A",
                  V{RegistryType::String, "1"}},
        ValueCase{"value deleted", kKey + "\"A\"=\"1\"\n\"A\"=-\n", "A", std::nullopt},
        ValueCase{"missing value", kKey + "\"A\"=\"1\"\n", "B", std::nullopt},
        ValueCase{"comments and blank lines",
                  "; a comment\n\n" + kKey + "; \"A\"=\"no\"\n\n\"B\"=\"yes\"\n", "A",
                  std::nullopt},
        ValueCase{"broken lines are skipped",
                  kKey + "\"A\"=\"unterminated\n\"B\"=dword:xyz\n\"C\"=hex:1,zz\n\"D\"=\"ok\"\n",
                  "D", V{RegistryType::String, "ok"}},
        ValueCase{"a broken line sets nothing", kKey + "\"A\"=\"unterminated\n", "A", std::nullopt},
        ValueCase{
            "values of another root are not the user's",
            kKey + "[HKEY_LOCAL_MACHINE\\Software\\DataAccess\\Settings]\n\"A\"=\"machine\"\n", "A",
            std::nullopt},
        ValueCase{
            "value of a subkey is not the key's",
            kKey + "[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings\\Sub]\n\"A\"=\"sub\"\n", "A",
            std::nullopt}));

TEST_F(RegistryFile, FileLocationFollowsXdgConfigHome) {
  EXPECT_EQ(CurrentUserRegistryFile(), File().string());
  const char* home = std::getenv("HOME");
  // The expected fallback path is built from HOME. Stopping here keeps std::string from being made
  // out of a null pointer.
  ASSERT_NE(home, nullptr);
  // The XDG rules count an empty variable as unset and tell programs to ignore relative paths, so
  // both lead to the default below HOME.
  for (const char* notUsable : {"", "relative/config"}) {
    setenv("XDG_CONFIG_HOME", notUsable, 1);
    EXPECT_EQ(CurrentUserRegistryFile(), std::string(home) + "/.config/issueview/registry.reg");
  }
  // TearDown puts the variable back, whatever this test leaves in it.
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(CurrentUserRegistryFile(), std::string(home) + "/.config/issueview/registry.reg");
}

// Three ways to have no key: no file, an empty file, and a file whose first line is not a known
// header. In the last, well-formed key and value lines follow, but they do not count without the
// header.
TEST_F(RegistryFile, NoFileNoKey) {
  EXPECT_FALSE(OpenCurrentUserKey("\\Software\\DataAccess\\Settings").has_value());
  Write("");
  EXPECT_FALSE(OpenCurrentUserKey("\\Software").has_value());
  Write("not a registry file\n" + kKey + "\"A\"=\"1\"\n");
  EXPECT_FALSE(OpenCurrentUserKey("\\Software\\DataAccess\\Settings").has_value());
}

// The file has a single key line, yet its parents open too: one line for
// Software\DataAccess\Settings also makes \Software and \Software\DataAccess exist. The leading
// backslash is optional.
TEST_F(RegistryFile, KeysOpenWithoutRegardToCaseAndWithAncestors) {
  Write(kHeader + kKey + "\"A\"=\"1\"\n");
  for (const char* path :
       {"\\Software\\DataAccess\\Settings", "Software\\DataAccess\\Settings",
        "\\SOFTWARE\\dataaccess\\settings", "\\Software\\DataAccess", "\\Software"})
    EXPECT_TRUE(OpenCurrentUserKey(path).has_value()) << path;
  // Names are compared as whole path parts. Settings2 begins with the name of an existing key but
  // is not that key.
  EXPECT_FALSE(OpenCurrentUserKey("\\Software\\DataAccess\\Settings2").has_value());
  EXPECT_FALSE(OpenCurrentUserKey("\\Software\\Other").has_value());
  EXPECT_FALSE(OpenCurrentUserKey("\\Software\\DataAccess\\Settings\\Sub").has_value());
}

TEST_F(RegistryFile, DeletedKeyTakesItsSubkeysAndKeepsItsParent) {
  // The deletion line writes "settings" in lower case, so deleting ignores case as well. The "B"
  // line after it has no key to belong to and must not bring the deleted key back.
  Write(kHeader + kKey + "\"A\"=\"1\"\n[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings\\Sub]\n" +
        "[HKEY_CURRENT_USER\\Software\\DataAccess\\SettingsOther]\n" +
        "[-HKEY_CURRENT_USER\\Software\\DataAccess\\settings]\n\"B\"=\"after the deletion\"\n");
  EXPECT_FALSE(OpenCurrentUserKey("\\Software\\DataAccess\\Settings").has_value());
  EXPECT_FALSE(OpenCurrentUserKey("\\Software\\DataAccess\\Settings\\Sub").has_value());
  // SettingsOther merely starts with the same letters. Removing by a plain text prefix, without
  // the backslash that separates parts, would wrongly take it too.
  EXPECT_TRUE(OpenCurrentUserKey("\\Software\\DataAccess\\SettingsOther").has_value());
  EXPECT_TRUE(OpenCurrentUserKey("\\Software\\DataAccess").has_value());
}

TEST_F(RegistryFile, KeyMadeAgainAfterDeletionStartsEmpty) {
  // The order of the blocks decides: "A" is set, the key is deleted, then the same key line makes
  // it anew. Merging the two blocks as if nothing lay between them would let "A" survive.
  Write(kHeader + kKey + "\"A\"=\"1\"\n[-HKEY_CURRENT_USER\\Software\\DataAccess\\Settings]\n" +
        kKey + "\"B\"=\"2\"\n");
  const auto key = OpenCurrentUserKey("\\Software\\DataAccess\\Settings");
  ASSERT_TRUE(key.has_value());
  EXPECT_FALSE(key->Value("A").has_value());
  ASSERT_TRUE(key->Value("B").has_value());
  EXPECT_EQ(key->Value("B")->data, "2");
}

// Turns text into the bytes of a UTF-16 file: the byte order mark ff fe, then each code unit with
// its low byte first. For example, U+00F6 is written as f6 00. Surrogates need no special care,
// since they are already separate units in the u16string.
std::string Utf16Le(const std::u16string& text) {
  std::string bytes = "\xff\xfe";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xff);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

TEST_F(RegistryFile, ReadsUtf16FilesAsRegeditExportsThem) {
  Write(
      Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n"
              u"[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings]\r\n"
              u"\"Connection Registry File\"=\"/home/j\u00f6rg/dbxconnections.ini\"\r\n"));
  const auto key = OpenCurrentUserKey("\\Software\\DataAccess\\Settings");
  ASSERT_TRUE(key.has_value());
  const auto value = key->Value("Connection Registry File");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->type, RegistryType::String);
  // The file is UTF-16 but values are given in UTF-8, so the two bytes f6 00 come back as c3 b6.
  EXPECT_EQ(value->data, "/home/j\xc3\xb6rg/dbxconnections.ini");
}

TEST_F(RegistryFile, ReadsUtf8WithBomAndRegedit4) {
  // The byte order mark stands before the header and must be passed over, or the first line would
  // not be recognised.
  Write("\xef\xbb\xbf" + kHeader + kKey + "\"A\"=\"bom\"\n");
  auto key = OpenCurrentUserKey("\\Software\\DataAccess\\Settings");
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->Value("A").has_value());
  EXPECT_EQ(key->Value("A")->data, "bom");

  // REGEDIT4 keeps expandable text as 8-bit characters.
  Write("REGEDIT4\n\n" + kKey + "\"E\"=hex(2):25,48,25,2f,78,00\n");
  key = OpenCurrentUserKey("\\Software\\DataAccess\\Settings");
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->Value("E").has_value());
  EXPECT_EQ(key->Value("E")->type, RegistryType::ExpandString);
  // Here each byte is one character: 25,48,25,2f,78 gives "%H%/x" and the closing 00 is dropped.
  // Read as UTF-16 pairs, the same bytes would give three unrelated characters.
  EXPECT_EQ(key->Value("E")->data, "%H%/x");
}

// A key keeps the values it had when it was opened, and a new opening sees the changed file.
// "before" therefore still gives "first" after the file has been rewritten, and once the file is
// removed a new opening finds nothing.
TEST_F(RegistryFile, EveryOpeningReadsTheFileAnew) {
  Write(kHeader + kKey + "\"A\"=\"first\"\n");
  const auto before = OpenCurrentUserKey("\\Software\\DataAccess\\Settings");
  Write(kHeader + kKey + "\"A\"=\"second\"\n");
  const auto after = OpenCurrentUserKey("\\Software\\DataAccess\\Settings");
  ASSERT_TRUE(before && after);
  EXPECT_EQ(before->Value("A")->data, "first");
  EXPECT_EQ(after->Value("A")->data, "second");
  std::filesystem::remove(File());
  EXPECT_FALSE(OpenCurrentUserKey("\\Software\\DataAccess\\Settings").has_value());
}

// Each line that is not used is told with its number and why, so that a
// mistake that brings back the default files is never silent.
TEST(RegFileSkippedLines, EachWithItsNumberAndWhy) {
  const std::string key = "[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings]\n";
  const struct {
    const char* title;
    std::string content;
    std::vector<std::pair<std::size_t, std::string>> skipped;  // number, part of the reason
    // The default lets most rows leave this out; the two without a header set it to false.
    bool registryFile = true;                                  // false: no keys at all
  } cases[] = {
      {"no header", key + "\"A\"=\"1\"\n", {{1, "first line is neither"}}, false},
      {"no header after blank lines", "\n\n" + key, {{3, "first line is neither"}}, false},
      {"a good file", kHeader + "; comment\n" + key + "\"A\"=\"1\"\n@=\"d\"\n\"B\"=-\n", {}},
      {"unquoted text",
       kHeader + key + "\"Connection Registry File\"=/home/ann/c.ini\n",
       {{4, "neither text in quotes, nor dword:, hex: or -"}}},
      {"unquoted name",
       kHeader + key + "Connection Registry File=\"c.ini\"\n",
       {{4, "neither a key in [ ] nor a value whose name is in quotes"}}},
      {"name without closing quote", kHeader + key + "\"A=\"1\"\n", {{4, "no \"=\" after"}}},
      {"text without closing quote",
       kHeader + key + "\"A\"=\"1\n",
       {{4, "text has no closing quote"}}},
      {"text after the quote",
       kHeader + key + "\"A\"=\"1\" x\n",
       {{4, "text follows the value's closing quote"}}},
      {"no equals sign", kHeader + key + "\"A\" \"1\"\n", {{4, "no \"=\" after the value's name"}}},
      {"bad dword, hex and hex type",
       kHeader + key + "\"A\"=dword:xyz\n\"B\"=hex:01,\\\n  zz\n\"C\"=hex(q):00\n",
       {{4, "dword: takes 1 to 8 hex digits"}, {5, "hex: takes bytes"}, {7, "hex( takes a type"}}},
      {"key line without bracket, and its value",
       kHeader + "[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings\n\"A\"=\"1\"\n",
       {{3, "does not end in \"]\""}, {4, "a value of the key on line 3, which is not read"}}},
      {"another root's key and its value",
       kHeader + "[HKEY_LOCAL_MACHINE\\Software\\DataAccess\\Settings]\n\"A\"=\"1\"\n" + key +
           "\"B\"=\"2\"\n",
       {{3, "outside HKEY_CURRENT_USER"}, {4, "a value of the key on line 3"}}},
      {"value before any key",
       kHeader + "\"A\"=\"1\"\n" + key,
       {{3, "a value before any key's line"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<SkippedRegLine> skipped;
    // The result is empty just for the cases without a header. Other broken lines are skipped, and
    // the rest of the file still counts.
    const auto keys = ParseRegFile(c.content, &skipped);
    EXPECT_EQ(keys.has_value(), c.registryFile);
    // Checked with ASSERT because the loop below indexes both lists with one counter.
    ASSERT_EQ(skipped.size(), c.skipped.size());
    for (std::size_t i = 0; i < skipped.size(); ++i) {
      EXPECT_EQ(skipped[i].number, c.skipped[i].first) << skipped[i].reason;
      // The reason is searched for a part of its text, so the wording around that part may change
      // without breaking the test.
      EXPECT_NE(skipped[i].reason.find(c.skipped[i].second), std::string::npos)
          << skipped[i].reason;
    }
  }
}

// The trace names each skipped line once, however often the file is read.
TEST_F(RegistryFile, TracesEachSkippedLineOnce) {
  Write(kHeader + kKey + "\"Connection Registry File\"=/home/ann/c.ini\n\"A\"=\"1\"\n");
  // Tracing is turned on and stderr captured before the first opening, since the lines expected
  // below come from that one.
  setenv("ISSUEVIEW_TRACE", "1", 1);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(OpenCurrentUserKey("\\Software\\DataAccess\\Settings"));
  const std::string trace = testing::internal::GetCapturedStderr();
  // Removed by hand, because TearDown restores just XDG_CONFIG_HOME and later tests in this
  // process would go on tracing.
  unsetenv("ISSUEVIEW_TRACE");
  EXPECT_EQ(trace, "issueview: registry file " + File().string() +
                       ": read\nissueview: registry file " + File().string() +
                       ", line 4 skipped: the value is neither text in quotes, nor dword:, hex: "
                       "or -\n");
}

// Whatever is in the registry file's place but a regular file within the
// bound is as good as no file: the key does not open, at once.
class RegistryFileNotAFile : public RegistryFile,
                             public testing::WithParamInterface<testfiles::NotAFile> {};

TEST_P(RegistryFileNotAFile, NoKey) {
  Write(kHeader + kKey + "\"A\"=\"1\"\n");
  // The key opens from a good file first, so the failure further down can be put down to what
  // replaces the file and not to a wrong path or content.
  ASSERT_TRUE(OpenCurrentUserKey("\\Software\\DataAccess\\Settings").has_value());
  testfiles::PutInPlace(File().string(), GetParam());
  EXPECT_FALSE(OpenCurrentUserKey("\\Software\\DataAccess\\Settings").has_value());
}

// The kinds come from the shared list, so a kind added there is tested here without a change to
// this code.
INSTANTIATE_TEST_SUITE_P(Kinds, RegistryFileNotAFile, testing::ValuesIn(testfiles::kEveryKind));

}  // namespace

}  // namespace iv
