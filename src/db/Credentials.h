#pragma once
// The account name and password of the stored connection profile. They are
// not part of the program: the deployment supplies them in a per-user file,
// readable by its owner alone, of "User_Name=..." and "Password=..." lines;
// on Windows in the user's Credential Manager, as the generic credential
// kCredentialTarget.

#include <string>
#include <string_view>

namespace iv {

class TSQLConnection;

struct StoredCredentials {
  std::string userName;
  std::string password;
};

// Windows: the name of the generic credential that holds them.
inline constexpr const char* kCredentialTarget = "issueview";

// The user's stored credentials: Linux, ReadStoredCredentials of
// CredentialsFilePath(); Windows, the generic credential kCredentialTarget
// (no credential gives empty values; a password holding a NUL is refused).
StoredCredentials ReadUserCredentials();

// Linux: "credentials" in the user's configuration folder (UserConfigFolder).
std::string CredentialsFilePath();

// The values of the file content `text` (a UTF-8 byte-order mark at its start
// skipped): the first "User_Name=" and "Password=" lines, names trimmed and
// compared without regard to case, values as they stand. A value holding a NUL
// raises EReadError naming the entry, its line and `fileName`.
StoredCredentials ParseStoredCredentials(std::string_view text, std::string_view fileName);

// Reads the file: no file gives empty values; a file that others than its
// owner may read or write is refused with an error naming the file and the
// fix; anything else that is there but cannot be read whole (not a regular
// file, larger than kWholeFileLimit) raises EFOpenError
// "Cannot open file %s".
StoredCredentials ReadStoredCredentials(const std::string& path);

// Puts the credentials into the "User_Name" and "Password" lines of the
// connection's parameters, keeping their place in the list.
void SupplyStoredCredentials(TSQLConnection& connection, const StoredCredentials& credentials);

}  // namespace iv
