/*
 * Takes the account name and password out of the text of a credentials file and puts them into a
 * connection's parameters. Parsing touches neither file nor connection; the values reach the
 * driver only through the parameters, so they must be supplied before the connection opens.
 */
#include "db/Credentials.h"

#include <string>

#include "core/Errors.h"
#include "core/Text.h"
#include "data/DbMessages.h"
#include "data/SQLConnection.h"

namespace iv {

StoredCredentials ParseStoredCredentials(std::string_view text, std::string_view fileName) {
  text = WithoutUtf8Bom(text);
  StoredCredentials result;
  bool haveUser = false, havePassword = false;
  std::size_t lineNumber = 0;
  for (std::string_view line : SplitLines(text)) {
    ++lineNumber;
    // With CRLF line ends the carriage return would otherwise become the last character of the
    // password.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // The first "=" divides the line, so "Password=a=b" gives the password "a=b".
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string name = Trim(line.substr(0, eq));
    // The first line of a name counts, as in the connection parameters.
    std::string* value = nullptr;
    // The flags, not empty values, mark a name as seen: after an empty "Password=" line a later
    // one is still ignored.
    if (!haveUser && SameText(name, "User_Name")) {
      value = &result.userName;
      haveUser = true;
    } else if (!havePassword && SameText(name, "Password")) {
      value = &result.password;
      havePassword = true;
    }
    if (value == nullptr) continue;
    *value = line.substr(eq + 1);
    // Handed to the driver, the text would end at the NUL.
    if (value->find('\0') != std::string::npos)
      throw EReadError(Format(kNulInEntry, {name, std::to_string(lineNumber), fileName}));
  }
  return result;
}

void SupplyStoredCredentials(TSQLConnection& connection, const StoredCredentials& credentials) {
  connection.Params().Put("User_Name", credentials.userName);
  connection.Params().Put("Password", credentials.password);
}

}  // namespace iv
