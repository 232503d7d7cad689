// Stores the generic credential the stored profile reads on Windows (target
// "issueview", user name and password as given), so that the benchmark's
// query command logs in as the test role:
//   store_credential USER PASSWORD
#include <windows.h>
// After windows.h.
#include <wincred.h>

#include <cstdio>
#include <string>

#include "db/Credentials.h"
#include "ivleaf/Wide.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s USER PASSWORD\n", argv[0]);
    return 2;
  }
  std::wstring target = ivleaf::Wide(iv::kCredentialTarget);
  std::wstring user = ivleaf::Wide(argv[1]);
  // The blob is UTF-16LE, as the Credential Manager keeps passwords.
  std::wstring password = ivleaf::Wide(argv[2]);
  CREDENTIALW credential = {};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.UserName = user.data();
  credential.CredentialBlob = reinterpret_cast<BYTE*>(password.data());
  credential.CredentialBlobSize = static_cast<DWORD>(password.size() * sizeof(wchar_t));
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  if (!CredWriteW(&credential, 0)) {
    std::fprintf(stderr, "CredWriteW failed: %lu\n", GetLastError());
    return 1;
  }
  return 0;
}
