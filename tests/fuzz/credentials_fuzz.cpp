// The credentials file on any content, as a private file of the user: it is
// read without error, and neither value runs over a line's end.

#include <string>

#include "FuzzSupport.h"
#include "db/Credentials.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::ScratchFile file("credentials", 0600);
  file.Write(fuzzing::AsText(data, size));
  const db::StoredCredentials credentials = db::ReadStoredCredentials(file.Path());
  fuzzing::Check(credentials.userName.find('\n') == std::string::npos, "User_Name is one line",
                 credentials.userName);
  fuzzing::Check(credentials.password.find('\n') == std::string::npos, "Password is one line",
                 credentials.password);
  return 0;
}
