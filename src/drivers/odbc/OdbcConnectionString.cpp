/*
 * Reads and rewrites ODBC connection strings through one splitter, SplitAttributes, which cuts a
 * string at the semicolons outside braces and stops at the first brace fault.
 * ConnectionStringFault reports that fault; the other callers look only at the attribute list,
 * which then ends before the faulty attribute, so a string has to be checked before WithLogin or
 * HoldsPassword is used on it. Values are written by AppendAttributeValue, in braces where needed,
 * so that the string WithLogin builds splits again into the same attributes.
 */
#include "OdbcConnectionString.h"

#include <algorithm>
#include <vector>

#include "OdbcText.h"

namespace odbcdrv {

bool IsConnectionString(std::string_view database) {
  return database.find('=') != std::string_view::npos;
}

namespace {

void AppendBraceQuoted(std::string& to, std::string_view value) {
  to += '{';
  for (const char c : value) {
    to += c;
    // Doubled, so that a reader does not take it for the closing brace: "a}b" becomes "{a}}b}".
    if (c == '}') to += '}';
  }
  to += '}';
}

void AppendAttributeValue(std::string& to, std::string_view value) {
  // An "=" needs no braces, since the name ends at the first one. The test for an empty value
  // comes first because front() and back() need a character.
  const bool plain = value.find_first_of(";{}") == std::string_view::npos &&
                     (value.empty() || (value.front() != ' ' && value.back() != ' '));
  if (plain)
    to += value;
  else
    AppendBraceQuoted(to, value);
}

// One attribute of a connection string: its name, blanks trimmed, and the
// whole attribute as it stands.
struct Attribute {
  // Views into the string that was split, which must outlive them.
  std::string_view keyword;
  std::string_view text;
};

struct Attributes {
  std::vector<Attribute> list;
  std::string fault;  // empty when the braces balance
};

// The 1-based position of the character at byte `at` of UTF-8 `text`.
std::size_t CharacterNumber(std::string_view text, std::size_t at) {
  std::size_t number = 1;
  // UTF-8 continuation bytes (10xxxxxx) are not counted: in "é={" the brace is at byte 3, but the
  // result is character 3 because "é" takes two bytes.
  for (std::size_t i = 0; i < at; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++number;
  return number;
}

// The attributes, split at each ";" outside braces.
Attributes SplitAttributes(std::string_view connection) {
  Attributes result;
  std::size_t start = 0;
  while (start < connection.size()) {
    // Whichever of "=" and ";" comes first decides whether this attribute has a value at all; a
    // brace opens a value only directly after that "=".
    const std::size_t equals = connection.find_first_of("=;", start);
    std::size_t end = connection.find(';', start);
    if (equals != std::string_view::npos && connection[equals] == '=' &&
        equals + 1 < connection.size() && connection[equals + 1] == '{') {
      const std::size_t open = equals + 1;
      std::size_t close = std::string_view::npos;
      for (std::size_t i = open + 1; i < connection.size(); ++i) {
        if (connection[i] != '}') continue;
        if (i + 1 < connection.size() && connection[i + 1] == '}') {
          ++i;  // "}}": one "}" of the value
          continue;
        }
        close = i;
        break;
      }
      const std::string keyword(WithoutBlanks(connection.substr(start, equals - start)));
      if (close == std::string_view::npos) {
        result.fault = "The ODBC connection string is not sent: the \"{\" at character " +
                       std::to_string(CharacterNumber(connection, open)) +
                       " that opens the value of \"" + keyword + "\" is never closed by a \"}\"";
        return result;
      }
      // The search restarts behind the closing brace: in "DRIVER={a;b};UID=x" the first ";" is at
      // 9, inside the value that closes at 11, and the attribute ends at 12.
      end = connection.find(';', close);
      const std::string_view after = connection.substr(
          close + 1, (end == std::string_view::npos ? connection.size() : end) - close - 1);
      if (!WithoutBlanks(after).empty()) {
        result.fault =
            "The ODBC connection string is not sent: text follows the \"}\" at character " +
            std::to_string(CharacterNumber(connection, close)) + " that closes the value of \"" +
            keyword + "\" (a \"}\" inside braces is written \"}}\")";
        return result;
      }
    }
    if (end == std::string_view::npos) end = connection.size();
    const std::string_view text = connection.substr(start, end - start);
    // Without an "=" the whole text is the name, so a bare "PWD" still counts as a password
    // attribute in WithLogin, though not in HoldsPassword.
    const std::size_t nameEnd = text.find('=');
    result.list.push_back(
        {WithoutBlanks(text.substr(0, nameEnd == std::string_view::npos ? text.size() : nameEnd)),
         text});
    start = end + 1;
  }
  return result;
}

// Folds ASCII letters only, so the result does not depend on the locale. The sizes are compared
// first because std::equal reads as much of b as a holds.
bool SameKeyword(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::string BraceQuoted(std::string_view value) {
  std::string quoted;
  AppendBraceQuoted(quoted, value);
  return quoted;
}

std::string AttributeValue(std::string_view value) {
  std::string text;
  AppendAttributeValue(text, value);
  return text;
}

std::string ConnectionStringFault(std::string_view connection) {
  return SplitAttributes(connection).fault;
}

bool IsUserKeyword(std::string_view keyword) {
  return SameKeyword(keyword, "UID") || SameKeyword(keyword, "User") ||
         SameKeyword(keyword, "UserName");
}

bool IsPasswordKeyword(std::string_view keyword) {
  return SameKeyword(keyword, "PWD") || SameKeyword(keyword, "Password");
}

bool HoldsPassword(std::string_view connection) {
  for (const Attribute& attribute : SplitAttributes(connection).list) {
    const std::size_t equals = attribute.text.find('=');
    if (IsPasswordKeyword(attribute.keyword) && equals != std::string_view::npos &&
        !WithoutBlanks(attribute.text.substr(equals + 1)).empty())
      return true;
  }
  return false;
}

std::string WithLogin(std::string_view connection, std::string_view user,
                      std::string_view password) {
  // The 16 spare bytes cover two separators, "UID=", "PWD=" and two pairs of braces, 14 in all, so
  // no append below reallocates.
  std::string result;
  // A braced value at most doubles, plus its braces and its name.
  result.reserve(connection.size() + 2 * (user.size() + password.size()) + 16);
  const auto add = [&result](std::string_view attribute) {
    if (!result.empty()) result += ';';
    result += attribute;
  };
  // Kept attributes come first, then the login: "DSN=x;uid=a" with user "bob" and password "p;q"
  // becomes "DSN=x;UID=bob;PWD={p;q}".
  for (const Attribute& attribute : SplitAttributes(connection).list) {
    if (WithoutBlanks(attribute.text).empty()) continue;
    if (!user.empty() && IsUserKeyword(attribute.keyword)) continue;
    if (!password.empty() && IsPasswordKeyword(attribute.keyword)) continue;
    add(attribute.text);
  }
  const auto login = [&](std::string_view name, std::string_view value) {
    if (value.empty()) return;
    add(name);
    result += '=';
    AppendAttributeValue(result, value);
  };
  login("UID", user);
  login("PWD", password);
  return result;
}

std::string DataSourceOf(std::string_view database) {
  if (!IsConnectionString(database)) return std::string(database);
  for (const Attribute& attribute : SplitAttributes(database).list) {
    const std::size_t equals = attribute.text.find('=');
    // The first DSN attribute with an "=" decides, even when its value is empty.
    if (!SameKeyword(attribute.keyword, "DSN") || equals == std::string_view::npos) continue;
    std::string_view value = WithoutBlanks(attribute.text.substr(equals + 1));
    if (value.size() < 2 || value.front() != '{' || value.back() != '}') return std::string(value);
    std::string unbraced;
    value = value.substr(1, value.size() - 2);
    for (std::size_t i = 0; i < value.size(); ++i) {
      unbraced += value[i];
      // Skips the second brace of a doubled pair: "a}}b" gives "a}b".
      if (value[i] == '}' && i + 1 < value.size() && value[i + 1] == '}') ++i;
    }
    return unbraced;
  }
  return {};
}

}  // namespace odbcdrv
