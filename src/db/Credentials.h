#pragma once
// The account name and password of the stored connection profile. They are
// not part of the program: the deployment supplies them in a per-user file,
// readable by its owner alone, of "User_Name=..." and "Password=..." lines.

#include <string>

class TSQLConnection;

namespace db {

struct StoredCredentials {
  std::string userName;
  std::string password;
};

// "credentials" in the user's configuration folder (platform::UserConfigFolder).
std::string CredentialsFilePath();

// Reads the file: no file gives empty values; a file that others than its
// owner may read or write is refused with an error naming the file and the
// fix; a file that exists but cannot be read raises EFOpenError.
StoredCredentials ReadStoredCredentials(const std::string& path = CredentialsFilePath());

// Puts the credentials into the "User_Name" and "Password" lines of the
// connection's parameters, keeping their place in the list.
void SupplyStoredCredentials(TSQLConnection& connection, const StoredCredentials& credentials);

}  // namespace db
