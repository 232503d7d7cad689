#pragma once
// Short, readable renderings of test parameters (they become CTest names).

#include <string>
#include <string_view>

namespace iv {

// The text in quotes, with blanks, quotes, backslashes and bytes outside
// printable ASCII written as \xNN.
inline std::string Printable(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "'";
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b > ' ' && b < 0x7F && ch != '\'' && ch != '\\') {
      out += ch;
    } else {
      out += "\\x";
      out += digits[b >> 4];
      out += digits[b & 0xF];
    }
  }
  return out + "'";
}

}  // namespace iv
