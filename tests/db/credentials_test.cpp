/*
 * Checks how a stored user name and password are read from a file and put into a connection's
 * parameters. The fixture gives each test its own folder and writes the file with a chosen mode. A
 * missing file gives empty values and a private one its entries, while a file open to others, or a
 * folder in its place, raises an exception. The last test needs no file and hands its values
 * straight to the connection.
 */
#include "db/Credentials.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Errors.h"
#include "data/SQLConnection.h"

namespace fs = std::filesystem;

namespace {

class CredentialsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() /
           ("iv-cred-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    path_ = (dir_ / "credentials").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& text, mode_t mode) {
    std::ofstream(path_, std::ios::binary) << text;
    // Set after writing, since the umask limits the mode a new file gets.
    ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(CredentialsFile, MissingFileGivesEmptyValues) {
  const auto c = db::ReadStoredCredentials(path_);
  EXPECT_EQ(c.userName, "");
  EXPECT_EQ(c.password, "");
}

TEST_F(CredentialsFile, PrivateFileIsReadFirstLineOfANameCounting) {
  // Names match in any case, the carriage return is not part of the value, and the later
  // User_Name=other must not replace scott.
  Write("; deployment account\r\nuser_name=scott\r\nPASSWORD=TIGR\nUser_Name=other\n", 0600);
  const auto c = db::ReadStoredCredentials(path_);
  EXPECT_EQ(c.userName, "scott");
  EXPECT_EQ(c.password, "TIGR");
}

TEST_F(CredentialsFile, FileOthersCanReadIsRefusedNamingFileAndFix) {
  // 0602 lets others write but not read, and is refused as well.
  for (mode_t mode : {0640, 0604, 0660, 0602}) {
    Write("User_Name=scott\nPassword=TIGR\n", mode);
    try {
      db::ReadStoredCredentials(path_);
      ADD_FAILURE() << "mode " << std::oct << mode << " was accepted";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(path_), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find("chmod 600"), std::string::npos) << e.Message();
    }
  }
}

TEST_F(CredentialsFile, FolderInPlaceOfTheFileCannotBeOpened) {
  fs::create_directories(path_);
  EXPECT_THROW(db::ReadStoredCredentials(path_), EFOpenError);
}

TEST(SupplyStoredCredentials, FillsTheLinesInPlaceAndAddsMissingOnes) {
  TSQLConnection connection(nullptr);
  connection.Params().Assign(
      {"DriverName=Oracle", "Database=DAZ0", "User_Name=", "Password=", "RowsetSize=20"});
  db::SupplyStoredCredentials(connection, {"scott", "TIGR"});
  EXPECT_EQ(connection.Params().Lines(),
            (std::vector<std::string>{"DriverName=Oracle", "Database=DAZ0", "User_Name=scott",
                                      "Password=TIGR", "RowsetSize=20"}));

  // With no lines to fill, both are appended, the user name first.
  TSQLConnection bare(nullptr);
  db::SupplyStoredCredentials(bare, {"u", "p"});
  EXPECT_EQ(bare.Params().Lines(), (std::vector<std::string>{"User_Name=u", "Password=p"}));
}

}  // namespace
