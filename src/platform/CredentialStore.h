#pragma once
// Windows only: a generic credential of the user's Credential Manager (what
// "cmdkey /generic:<target> /user:<name> /pass" stores), read only.

#include <optional>
#include <string>
#include <string_view>

namespace iv {

struct GenericCredential {
  std::string userName;  // UTF-8
  std::string password;  // UTF-8 of the UTF-16 blob; the caller wipes it
};

// The credential `target` (CredReadW, CRED_TYPE_GENERIC); nullopt when the
// user has none of that name. The blob is read as UTF-16LE text, as cmdkey
// and the Credential Manager store a password.
std::optional<GenericCredential> ReadGenericCredential(std::string_view target);

}  // namespace iv
