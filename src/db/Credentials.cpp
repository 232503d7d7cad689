#include "db/Credentials.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "core/Errors.h"
#include "core/Text.h"
#include "data/SQLConnection.h"
#include "platform/ConfigFolder.h"

namespace db {

namespace {

void SetLine(TStrings& params, const std::string& name, const std::string& value) {
  std::vector<std::string> lines = params.Lines();
  const int index = params.IndexOfName(name);
  if (index >= 0)
    lines[index] = name + "=" + value;
  else
    lines.push_back(name + "=" + value);
  params.Assign(std::move(lines));
}

}  // namespace

std::string CredentialsFilePath() { return platform::UserConfigFolder() + "/credentials"; }

StoredCredentials ReadStoredCredentials(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    throw EFOpenError("Cannot open file " + path);
  }
  if (!S_ISREG(st.st_mode)) throw EFOpenError("Cannot open file " + path);
  if (st.st_uid != geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    throw Exception("The credentials file " + path +
                    " may be read by other users and is not used; make it yours and private "
                    "with: chmod 600 " +
                    path);

  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  if (!in || !(content << in.rdbuf())) throw EFOpenError("Cannot open file " + path);

  StoredCredentials result;
  bool haveUser = false, havePassword = false;
  std::string line;
  while (std::getline(content, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Trim(line.substr(0, eq));
    // The first line of a name counts, as in the connection parameters.
    if (!haveUser && SameText(name, "User_Name")) {
      result.userName = line.substr(eq + 1);
      haveUser = true;
    } else if (!havePassword && SameText(name, "Password")) {
      result.password = line.substr(eq + 1);
      havePassword = true;
    }
  }
  return result;
}

void SupplyStoredCredentials(TSQLConnection& connection, const StoredCredentials& credentials) {
  SetLine(connection.Params(), "User_Name", credentials.userName);
  SetLine(connection.Params(), "Password", credentials.password);
}

}  // namespace db
