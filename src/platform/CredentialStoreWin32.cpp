/*
 * Looks up one generic credential through CredReadW, copies its user name and blob out as UTF-8,
 * then zeroes the blob and frees the buffer that the call allocated.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

#include "ivleaf/Utf8.h"
#include "ivleaf/Wide.h"
#include "platform/CredentialStore.h"
#include "platform/Secrets.h"
#include "platform/Trace.h"

namespace iv {

std::optional<GenericCredential> ReadGenericCredential(std::string_view target) {
  PCREDENTIALW credential = nullptr;
  if (!CredReadW(ivleaf::Wide(target).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
    Trace("credential ", target, ": none");
    return std::nullopt;
  }
  GenericCredential result;
  if (credential->UserName != nullptr) result.userName = ivleaf::Narrow(credential->UserName);
  // CredentialBlobSize counts bytes, and the view takes its length from it instead of searching
  // for a terminating NUL.
  const std::string_view blob(reinterpret_cast<const char*>(credential->CredentialBlob),
                              credential->CredentialBlobSize);
  result.password = ivleaf::Utf16LeToUtf8(blob, false);
  // The system's copy is wiped before it is given back.
  if (credential->CredentialBlob != nullptr)
    WipeBytes(credential->CredentialBlob, credential->CredentialBlobSize);
  CredFree(credential);
  Trace("credential ", target, ": read");
  return result;
}

}  // namespace iv
