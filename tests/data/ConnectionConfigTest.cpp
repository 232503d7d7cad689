// Locating the two configuration files through the current user's registry
// values, with the program's folder as the default.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>

#include "ConnectionFixture.h"
#include "data/ConfigFiles.h"
#include "platform/ProgramPath.h"
#include "support/NotAFile.h"

namespace iv {

namespace {

using namespace connection_test;

// Expandable text as the .reg export writes it: UTF-16LE bytes with a closing NUL.
std::string ExpandableText(const std::string& text) {
  std::string data = "hex(2):";
  char byte[8];
  for (const char c : text + '\0') {
    std::snprintf(byte, sizeof byte, "%02x,00,", static_cast<unsigned char>(c));
    data += byte;
  }
  data.pop_back();
  return data;
}

struct LookupCase {
  const char* what;
  std::optional<std::string> data;  // what stands after "<name>=", or no value at all
  // The path the lookup gives; "" for the default beside the program, and
  // nullopt for a value of a type other than text.
  std::optional<std::string> path;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.what; }

class RegistryLookup : public ::testing::TestWithParam<LookupCase> {
 protected:
  void SetUp() override {
    const LookupCase& c = GetParam();
    std::vector<std::string> lines;
    if (c.data) {
      lines.push_back("\"Connection Registry File\"=" + *c.data);
      lines.push_back("\"Driver Registry File\"=" + *c.data);
    }
    registry_.SetRegistryValues(lines);
  }

  // The path that the case expects for a file of that default name.
  std::string Expected(std::string_view defaultName) const {
    const std::string& path = *GetParam().path;
    return path.empty() ? ProgramFolder() + "/" + std::string(defaultName) : path;
  }

  TempDir dir_;
  UserRegistry registry_{dir_};
};

TEST_P(RegistryLookup, GivesTheValueTheDefaultOrTheError) {
  if (GetParam().path) {
    EXPECT_EQ(ConnectionConfigFilePath(), Expected("dbxconnections.ini"));
    EXPECT_EQ(DriverConfigFilePath(), Expected("dbxdrivers.ini"));
    return;
  }
  EXPECT_EQ(ConnectionConfigFilePath(), "");  // the error is dropped
  try {
    DriverConfigFilePath();
    FAIL() << "no error raised";
  } catch (const ERegistryException& error) {
    EXPECT_EQ(error.Message(), "Invalid data type for 'Driver Registry File'");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, RegistryLookup,
    ::testing::Values(
        LookupCase{"text", "\"/etc/issueview/files.ini\"", "/etc/issueview/files.ini"},
        LookupCase{"text with a variable, unexpanded", "\"$HOME/%USER%.ini\"", "$HOME/%USER%.ini"},
        LookupCase{"relative text, unchanged", "\"conf/files.ini\"", "conf/files.ini"},
        LookupCase{"expandable text", ExpandableText("%APPDATA%/files.ini"), "%APPDATA%/files.ini"},
        LookupCase{"empty text", "\"\"", ""},
        LookupCase{"empty expandable text", "hex(2):00,00", ""},
        LookupCase{"dword", "dword:00000000", std::nullopt},
        LookupCase{"binary with data", "hex:2f,74,6d,70", std::nullopt},
        LookupCase{"empty binary", "hex:", ""}, LookupCase{"missing value", std::nullopt, ""}));

TEST(RegistryLookupWithoutFile, GivesTheDefaultsBesideTheProgram) {
  TempDir dir;
  UserRegistry registry(dir);  // the folder holds no registry file
  EXPECT_EQ(ConnectionConfigFilePath(), ProgramFolder() + "/dbxconnections.ini");
  EXPECT_EQ(DriverConfigFilePath(), ProgramFolder() + "/dbxdrivers.ini");
}

// A registry file that cannot be read whole is as good as none.
class RegistryFileNotAFile : public ::testing::TestWithParam<testfiles::NotAFile> {};

TEST_P(RegistryFileNotAFile, GivesTheDefaultsBesideTheProgram) {
  TempDir dir;
  UserRegistry registry(dir);
  registry.SetRegistryValues({UserRegistry::Text("Connection Registry File", "/elsewhere.ini"),
                              UserRegistry::Text("Driver Registry File", "/elsewhere.ini")});
  ASSERT_EQ(DriverConfigFilePath(), "/elsewhere.ini");
  testfiles::PutInPlace(dir.File("config/issueview/registry.reg"), GetParam());
  EXPECT_EQ(ConnectionConfigFilePath(), ProgramFolder() + "/dbxconnections.ini");
  EXPECT_EQ(DriverConfigFilePath(), ProgramFolder() + "/dbxdrivers.ini");
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegistryFileNotAFile, ::testing::ValuesIn(testfiles::kEveryKind));

TEST(RegistryLookupWithoutKey, GivesTheDefaultsBesideTheProgram) {
  TempDir dir;
  UserRegistry registry(dir);
  WriteFile(dir.File("config/issueview/registry.reg"),
            "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"
            "\"Driver Registry File\"=\"/elsewhere.ini\"\r\n");
  EXPECT_EQ(DriverConfigFilePath(), ProgramFolder() + "/dbxdrivers.ini");
}

using ConnectionPath = ConnectionFixture;

TEST_F(ConnectionPath, NonTextValueLeavesItEmptyAndNothingIsFoundThere) {
  registry_.SetRegistryValues({"\"Connection Registry File\"=dword:00000001",
                               UserRegistry::Text("Driver Registry File", DriverFile())});
  auto connection = MakeLoadingConnection();
  EXPECT_EQ(connection->ConnectionConfigPath(), "");

  EXPECT_EQ(ErrorText([&] { connection->SetConnected(true); }),
            "Driver/Connection Registry File '' not found");
}

TEST_F(ConnectionPath, NoRegistryValueNamesTheFileBesideTheProgram) {
  registry_.Remove();
  auto connection = MakeLoadingConnection();
  const std::string path = ProgramFolder() + "/dbxconnections.ini";
  ASSERT_FALSE(fs::exists(path)) << "the test folder must hold no " << path;

  EXPECT_EQ(ErrorText([&] { connection->SetConnected(true); }),
            "Driver/Connection Registry File '" + path + "' not found");
}

// The connection file that the registry names, a pipe or a device: the same
// box as a file that cannot be opened.
class ConnectionPathNotAFile : public ConnectionFixture,
                               public ::testing::WithParamInterface<testfiles::NotAFile> {};

TEST_P(ConnectionPathNotAFile, CannotBeOpened) {
  const std::string named = dir_.File("named.ini");
  testfiles::PutInPlace(named, GetParam());
  registry_.SetRegistryValues({UserRegistry::Text("Connection Registry File", named),
                               UserRegistry::Text("Driver Registry File", DriverFile())});
  auto connection = MakeLoadingConnection();
  EXPECT_EQ(connection->ConnectionConfigPath(), named);
  EXPECT_EQ(ErrorText([&] { connection->SetConnected(true); }), "Cannot open file " + named);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConnectionPathNotAFile,
                         ::testing::Values(testfiles::NotAFile::Fifo,
                                           testfiles::NotAFile::DevZero));

}  // namespace

}  // namespace iv
