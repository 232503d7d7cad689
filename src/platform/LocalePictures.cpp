#include "platform/LocalePictures.h"

namespace iv {

namespace {

// The strftime conversion of `count` repeats of the picture letter `c`; ""
// for a letter the formats leave out, nothing at all for other characters.
std::string_view Conversion(char c, std::size_t count) {
  const bool one = count == 1;
  switch (c) {
    case 'd':
      return one ? "%-d" : count == 2 ? "%d" : count == 3 ? "%a" : "%A";
    case 'M':
      return one ? "%-m" : count == 2 ? "%m" : count == 3 ? "%b" : "%B";
    case 'y':
      return count <= 2 ? "%y" : "%Y";
    case 'h':
      return one ? "%-I" : "%I";
    case 'H':
      return one ? "%-H" : "%H";
    case 'm':
      return one ? "%-M" : "%M";
    case 's':
      return one ? "%-S" : "%S";
    case 't':
      return "%p";
    case 'g':
      return "";
    default:
      return {};
  }
}

bool IsPictureLetter(char c) {
  return std::string_view("dMyhHmstg").find(c) != std::string_view::npos;
}

}  // namespace

std::string StrftimePatternFromPicture(std::string_view picture) {
  std::string pattern;
  auto literal = [&pattern](char c) {
    if (c == '%') pattern += '%';
    pattern += c;
  };
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'') {
      // Quoted text up to the closing quote; '' inside or outside is a quote.
      if (i + 1 < picture.size() && picture[i + 1] == '\'') {
        literal('\'');
        i += 2;
        continue;
      }
      for (++i; i < picture.size(); ++i) {
        if (picture[i] != '\'') {
          literal(picture[i]);
        } else if (i + 1 < picture.size() && picture[i + 1] == '\'') {
          literal('\'');
          ++i;
        } else {
          break;
        }
      }
      ++i;
      continue;
    }
    if (!IsPictureLetter(c)) {
      literal(c);
      ++i;
      continue;
    }
    std::size_t count = 1;
    while (i + count < picture.size() && picture[i + count] == c) ++count;
    pattern += Conversion(c, count);
    i += count;
  }
  return pattern;
}

}  // namespace iv
