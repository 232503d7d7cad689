/*
 * Fetches the account name and password from the generic credential kCredentialTarget, refusing a
 * password that holds a NUL and wiping the copies it gives up.
 */
#include <string>

#include "core/Errors.h"
#include "db/Credentials.h"
#include "platform/CredentialStore.h"
#include "platform/Secrets.h"

namespace iv {

StoredCredentials ReadUserCredentials() {
  auto credential = ReadGenericCredential(kCredentialTarget);
  if (!credential) return {};
  StoredCredentials credentials{std::move(credential->userName), std::move(credential->password)};
  // A moved-from string may still hold a short password in its own buffer.
  Wipe(credential->password);
  // Handed to the driver, the text would end at the NUL.
  if (credentials.password.find('\0') != std::string::npos) {
    // Wiped first, since the throw abandons this copy.
    Wipe(credentials.password);
    throw Exception(std::string("The credential ") + kCredentialTarget +
                    " of the Credential Manager holds a NUL in its password and is not used");
  }
  HoldingPassword(credentials.password);
  return credentials;
}

}  // namespace iv
