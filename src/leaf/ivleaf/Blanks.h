#pragma once
// What a blank is, for every text the program and the drivers trim or skip
// blanks in: a character of code 32 (the space) or below, so tabs, line ends
// and the other control characters too, whatever the process's locale. No
// byte of a multi-byte UTF-8 character is a blank.

#include <string_view>

namespace ivleaf {

constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// `text` without the blanks at its start; at its end; at both ends. Each a
// part of `text`, no copy.
constexpr std::string_view WithoutLeadingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}
constexpr std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}
constexpr std::string_view WithoutBlanks(std::string_view text) {
  return WithoutTrailingBlanks(WithoutLeadingBlanks(text));
}

}  // namespace ivleaf
