#pragma once
// The blanks that the program and the drivers trim or skip, in one place,
// whatever the process's locale. Two rules, for two kinds of text:
//
//   rule          characters                                  for
//   IsBlank       code 32 (the space) and below               the program's own texts: its
//                                                             Trim, stored descriptions, the
//                                                             registry file
//   IsWhiteSpace  space, tab, line feed, vertical tab, form   what engines and their client
//                 feed, carriage return (C's isspace)         libraries write around a value
//
// White space is the narrower: a control character that an engine hands
// over (a bit as its raw byte 1) is a value, not space around one. No byte
// of a multi-byte UTF-8 character is either.

#include <string_view>

namespace ivleaf {

constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

constexpr bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Which ends of a text Trimmed takes the blanks from.
enum class Ends { Leading, Trailing, Both };

// `text` without the characters `isBlank` names at `ends`: a part of `text`,
// no copy.
constexpr std::string_view Trimmed(std::string_view text, bool (*isBlank)(char),
                                   Ends ends = Ends::Both) {
  if (ends != Ends::Trailing) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  }
  if (ends != Ends::Leading) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  }
  return text;
}

}  // namespace ivleaf
