// The stored profile's credentials on Windows: the generic credential
// "issueview" of the user's Credential Manager, as cmdkey stores it (the
// password as UTF-16LE bytes), in the tests' wine prefix.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/Errors.h"
#include "db/Credentials.h"
#include "ivleaf/Wide.h"

namespace iv {

namespace {

using namespace std::string_literals;

class CredentialManager : public testing::Test {
 protected:
  // Removed before each test as well as after it, so that a credential left by a run that broke
  // off does not change the result.
  void SetUp() override { Remove(); }
  void TearDown() override { Remove(); }

  static void Remove() {
    // The result is not looked at, since there is often nothing to delete.
    CredDeleteW(ivleaf::Wide(kCredentialTarget).c_str(), CRED_TYPE_GENERIC, 0);
  }

  static void Store(const std::string& user, const std::string& password) {
    // The structure takes pointers to writable text and does not own it, so these three strings
    // must live until CredWriteW returns.
    std::wstring target = ivleaf::Wide(kCredentialTarget);
    std::wstring userName = ivleaf::Wide(user);
    std::wstring secret = ivleaf::Wide(password);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = userName.data();
    credential.CredentialBlob = reinterpret_cast<BYTE*>(secret.data());
    // Counted in bytes and without a closing NUL: "TIGR" is 4 * 2 = 8.
    credential.CredentialBlobSize = static_cast<DWORD>(secret.size() * sizeof(wchar_t));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    ASSERT_TRUE(CredWriteW(&credential, 0)) << GetLastError();
  }
};

TEST_F(CredentialManager, NoCredentialGivesEmptyValues) {
  const StoredCredentials c = ReadUserCredentials();
  EXPECT_EQ(c.userName, "");
  EXPECT_EQ(c.password, "");
}

struct StoredCase {
  const char* title;
  std::string user;
  std::string password;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.title; }

// Takes only the parameter interface; TestWithParam would bring in testing::Test a second time
// beside the fixture's.
class StoredCredential : public CredentialManager,
                         public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredCredential, IsReadAsItStands) {
  Store(GetParam().user, GetParam().password);
  const StoredCredentials c = ReadUserCredentials();
  EXPECT_EQ(c.userName, GetParam().user);
  EXPECT_EQ(c.password, GetParam().password);
}

// The last character of the second password lies beyond 16 bits and takes two UTF-16 units, so it
// tests the conversion of pairs. The empty password is stored with size 0 and must not cost the
// user name.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredCredential,
    testing::Values(StoredCase{"plain", "scott", "TIGR"},
                    StoredCase{"outside ASCII", "J\xc3\xbcrgen", "p\xc3\xa4ss \xf0\x9f\x98\x80"},
                    StoredCase{"spaces and an equals sign kept", " a b ", " =x= "},
                    StoredCase{"empty password", "scott", ""}));

TEST_F(CredentialManager, PasswordHoldingANulIsRefused) {
  // The `s` suffix keeps all five characters; a plain literal would end at the NUL and store only
  // "ab".
  Store("scott", "ab\0cd"s);
  try {
    ReadUserCredentials();
    // Reached only when the read did not throw.
    FAIL() << "no error raised";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(),
              "The credential issueview of the Credential Manager holds a NUL in its password "
              "and is not used");
  }
}

}  // namespace

}  // namespace iv
