#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/Errors.h"
#include "core/Text.h"
#include "data/DbMessages.h"
#include "db/Credentials.h"
#include "platform/ConfigFolder.h"
#include "platform/Secrets.h"
#include "platform/WholeFile.h"

namespace iv {

std::string CredentialsFilePath() { return UserConfigFolder() + "/credentials"; }

StoredCredentials ReadStoredCredentials(const std::string& path) {
  WholeFile file = ReadWholeFile(path);
  if (file.status == WholeFile::Status::Missing) return {};
  // Refused before anything else, also when it cannot be read as it stands.
  if (file.regular && (file.owner != geteuid() || (file.mode & (S_IRWXG | S_IRWXO)) != 0))
    // The command is quoted, so that the box's closing period is not taken for
    // part of the path when it is copied.
    throw Exception("The credentials file " + path +
                    " may be read by other users and is not used; make it yours and private "
                    "with \"chmod 600 " +
                    path + "\"");
  if (file.status != WholeFile::Status::Read) throw EFOpenError(Format(kCannotOpenFile, path));
  const WipedOnExit wipeContent(file.content);
  StoredCredentials credentials = ParseStoredCredentials(file.content, path);
  HoldingPassword(credentials.password);
  return credentials;
}

StoredCredentials ReadUserCredentials() { return ReadStoredCredentials(CredentialsFilePath()); }

}  // namespace iv
