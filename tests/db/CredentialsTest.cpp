/*
 * Checks how a stored user name and password get from a text file into a connection. The file
 * tests write a file with a chosen mode into a directory of their own and call
 * ReadStoredCredentials on its path. The text tests hand strings straight to
 * ParseStoredCredentials, with "/c" only as the file name to quote in errors. The last test passes
 * a finished pair to SupplyStoredCredentials and compares the connection's parameter lines.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <utility>

#include "core/Errors.h"
#include "data/SQLConnection.h"
#include "db/Credentials.h"
#include "support/InChild.h"
#include "support/NotAFile.h"

namespace iv {

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

class CredentialsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running in parallel out of each other's files. A
    // parameterized test's name contains a slash, as in "CannotBeOpened/0", so the path can be two
    // levels deep and needs create_directories.
    dir_ = fs::temp_directory_path() /
           ("iv-cred-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    path_ = (dir_ / "credentials").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& text, mode_t mode) {
    std::ofstream(path_, std::ios::binary) << text;
    // The temporary stream is closed by the end of the previous statement, so the text is on file
    // here. Setting the mode explicitly makes it independent of the umask and of an earlier Write.
    ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
  }

  fs::path dir_;
  std::string path_;
};

// Once the file has given a password, the process makes no core file (each
// case in a child process of its own).
TEST_F(CredentialsFile, APasswordReadMakesTheProcessNotDumpable) {
  const struct {
    const char* text;
    int dumpable;
  } cases[] = {{"User_Name=scott\nPassword=TIGR\n", 0}, {"User_Name=scott\nPassword=\n", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Write(c.text, 0600);
    // A change to the dumpable state outlasts the call, so in a shared process the first case's 0
    // would spoil the second, which expects 1 because its password is empty.
    const ChildOutcome outcome = InChild([&] { ReadStoredCredentials(path_); });
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.dumpable, c.dumpable);
  }
}

TEST_F(CredentialsFile, MissingFileGivesEmptyValues) {
  const auto c = ReadStoredCredentials(path_);
  EXPECT_EQ(c.userName, "");
  EXPECT_EQ(c.password, "");
}

TEST_F(CredentialsFile, EmptyPrivateFileGivesEmptyValues) {
  Write("", 0600);
  const auto c = ReadStoredCredentials(path_);
  EXPECT_EQ(c.userName, "");
  EXPECT_EQ(c.password, "");
}

TEST_F(CredentialsFile, PrivateFileIsReadFirstLineOfANameCounting) {
  Write("; deployment account\r\nuser_name=scott\r\nPASSWORD=TIGR\nUser_Name=other\n", 0600);
  const auto c = ReadStoredCredentials(path_);
  EXPECT_EQ(c.userName, "scott");
  EXPECT_EQ(c.password, "TIGR");
}

TEST_F(CredentialsFile, FileOthersCanReadIsRefusedNamingFileAndFix) {
  // Each mode grants group or others something: 0640 and 0604 reading, 0660 reading and writing,
  // 0602 writing alone, which is refused too.
  for (mode_t mode : {0640, 0604, 0660, 0602}) {
    Write("User_Name=scott\nPassword=TIGR\n", mode);
    try {
      ReadStoredCredentials(path_);
      // Unlike FAIL, this does not return, so the remaining modes are still tried.
      ADD_FAILURE() << "mode " << std::oct << mode << " was accepted";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(path_), std::string::npos) << e.Message();
      // Quoted: the error box's period follows the closing quote, not the path.
      EXPECT_TRUE(e.Message().ends_with(" with \"chmod 600 " + path_ + "\"")) << e.Message();
    }
  }
}

// Anything in the file's place but a regular file within the bound: the box
// of a file that cannot be opened, and nothing is opened or read for long.
class CredentialsNotAFile : public CredentialsFile,
                            public ::testing::WithParamInterface<testfiles::NotAFile> {};

TEST_P(CredentialsNotAFile, CannotBeOpened) {
  Write("User_Name=scott\nPassword=TIGR\n", 0600);
  testfiles::PutInPlace(path_, GetParam());
  // The mode is set again so that group or other permission bits cannot be the reason for refusing
  // the large file.
  if (GetParam() == testfiles::NotAFile::TooLarge) {
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
  }
  try {
    ReadStoredCredentials(path_);
    FAIL() << "no error raised";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + path_);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CredentialsNotAFile, ::testing::ValuesIn(testfiles::kEveryKind));

// The text is a std::string because it may hold NUL characters; the expected values never do.
struct ParseCase {
  const char* what;
  std::string text;
  const char* userName;
  const char* password;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }

class CredentialsText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CredentialsText, GivesTheFirstLineOfEachName) {
  const ParseCase& c = GetParam();
  const auto credentials = ParseStoredCredentials(c.text, "/c");
  EXPECT_EQ(credentials.userName, c.userName);
  EXPECT_EQ(credentials.password, c.password);
}

// In the second case the split is at the first equals sign, so " PASSWORD= p=q " yields " p=q "
// with its blanks. The s suffix in the third keeps the characters after each NUL, where a plain
// literal would end; its second User_Name is passed over because the first already counted.
INSTANTIATE_TEST_SUITE_P(
    Texts, CredentialsText,
    ::testing::Values(ParseCase{"byte-order mark at the start skipped",
                                "\xEF\xBB\xBFUser_Name=scott\r\nPassword=TIGR", "scott", "TIGR"},
                      ParseCase{"values kept as they stand, names trimmed",
                                "  user_name =  a b \n\tPASSWORD= p=q \r\n", "  a b ", " p=q "},
                      ParseCase{"a NUL in a line of no use is not looked at",
                                "Comment=x\0y\nUser_Name=u\nUser_Name=v\0w\n"s, "u", ""},
                      ParseCase{"empty text", "", "", ""}));

TEST(CredentialsNul, IsRefusedNamingTheEntryLineAndFile) {
  for (const auto& [text, expected] :
       {std::pair{"User_Name=scott\nPassword=TI\0GR\n"s,
                  "The entry 'Password' on line 2 of /c holds a NUL character"},
        std::pair{"\xEF\xBB\xBF; account\r\n user_name=sc\0ott\r\n"s,
                  "The entry 'user_name' on line 2 of /c holds a NUL character"}}) {
    try {
      ParseStoredCredentials(text, "/c");
      ADD_FAILURE() << "no error raised for " << expected;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), expected);
    }
  }
}

TEST(SupplyStoredCredentials, FillsTheLinesInPlaceAndAddsMissingOnes) {
  TSQLConnection connection(nullptr);
  connection.Params().Assign(
      {"DriverName=Oracle", "Database=DAZ0", "User_Name=", "Password=", "RowsetSize=20"});
  SupplyStoredCredentials(connection, {"scott", "TIGR"});
  EXPECT_EQ(connection.Params().Lines(),
            (std::vector<std::string>{"DriverName=Oracle", "Database=DAZ0", "User_Name=scott",
                                      "Password=TIGR", "RowsetSize=20"}));

  // With no lines to fill, both are appended, user name first.
  TSQLConnection bare(nullptr);
  SupplyStoredCredentials(bare, {"u", "p"});
  EXPECT_EQ(bare.Params().Lines(), (std::vector<std::string>{"User_Name=u", "Password=p"}));
}

}  // namespace

}  // namespace iv
