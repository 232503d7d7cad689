#include "platform/StrftimePatterns.h"

#include <vector>

namespace platform {

namespace {

// One piece of a strftime pattern: a conversion, or literal text.
struct Piece {
  char conversion = 0;  // 0 for literal text
  char flag = 0;        // '-', '_', '0', '^', '#' or 0
  std::string text;     // the literal text
};

std::vector<Piece> Split(std::string_view pattern) {
  std::vector<Piece> pieces;
  auto literal = [&pieces](char c) {
    if (pieces.empty() || pieces.back().conversion != 0) pieces.push_back(Piece{});
    pieces.back().text += c;
  };
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      literal(pattern[i]);
      continue;
    }
    ++i;
    Piece piece;
    // glibc's form: flags, field width, E or O modifier, conversion.
    while (i < pattern.size() &&
           std::string_view("-_0^#").find(pattern[i]) != std::string_view::npos)
      piece.flag = pattern[i++];
    while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') ++i;
    if (i < pattern.size() && (pattern[i] == 'E' || pattern[i] == 'O')) ++i;
    if (i == pattern.size()) break;
    if (pattern[i] == '%') {
      literal('%');
      continue;
    }
    piece.conversion = pattern[i];
    pieces.push_back(piece);
  }
  return pieces;
}

// Replaces the combined conversions by their parts.
std::string Expand(std::string_view pattern, std::string_view ampmPattern) {
  std::string expanded;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      const char c = pattern[i + 1];
      const std::string_view parts = c == 'D'   ? "%m/%d/%y"
                                     : c == 'F' ? "%Y-%m-%d"
                                     : c == 'T' ? "%H:%M:%S"
                                     : c == 'R' ? "%H:%M"
                                     : c == 'r' ? ampmPattern
                                                : "";
      if (!parts.empty()) {
        expanded += parts;
        ++i;
        continue;
      }
      expanded += pattern[i];
      expanded += c;
      ++i;
      continue;
    }
    expanded += pattern[i];
  }
  return expanded;
}

std::string Quoted(const std::string& text) {
  const char quote = text.find('"') == std::string::npos ? '"' : '\'';
  return quote + text + quote;
}

}  // namespace

std::optional<ShortDateFormat> ShortDateFormatFromPattern(std::string_view pattern) {
  const std::vector<Piece> pieces = Split(Expand(pattern, ""));
  ShortDateFormat result;
  std::optional<std::string> separator;
  bool anyField = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    const bool noPadding = p.flag == '-' || p.flag == '_';
    switch (p.conversion) {
      case 'd':
        result.format += noPadding ? "d" : "dd";
        break;
      case 'e':
        result.format += p.flag == '0' ? "dd" : "d";
        break;
      case 'm':
        result.format += noPadding ? "m" : "mm";
        break;
      case 'y':
        result.format += "yy";
        break;
      case 'Y':
        result.format += "yyyy";
        break;
      case 0: {
        const bool betweenFields = i > 0 && i + 1 < pieces.size();
        if (betweenFields && !separator) separator = p.text;
        if (betweenFields && p.text == *separator)
          result.format += "/";
        else
          result.format += Quoted(p.text);
        continue;
      }
      default:
        return std::nullopt;
    }
    anyField = true;
  }
  if (!anyField) return std::nullopt;
  result.separator = separator.value_or("/");
  return result;
}

std::optional<LongTimeFormat> LongTimeFormatFromPattern(std::string_view pattern,
                                                        std::string_view ampmPattern,
                                                        std::string_view amString) {
  const std::vector<Piece> pieces =
      Split(Expand(pattern, ampmPattern.empty() ? "%I:%M:%S %p" : ampmPattern));
  std::optional<std::size_t> hour;
  bool twelveHour = false;
  bool markerFirst = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const char c = pieces[i].conversion;
    if (c == 'I' || c == 'l') twelveHour = true;
    if (c == 'p' || c == 'P') {
      twelveHour = true;
      if (!hour) markerFirst = true;
    }
    if (!hour && (c == 'H' || c == 'I' || c == 'k' || c == 'l')) hour = i;
  }
  if (!hour) return std::nullopt;

  const Piece& h = pieces[*hour];
  const bool leadingZero = (h.conversion == 'H' || h.conversion == 'I')
                               ? (h.flag != '-' && h.flag != '_')
                               : h.flag == '0';
  LongTimeFormat result;
  result.format = leadingZero ? "hh:mm:ss" : "h:mm:ss";
  // The text between the hour and the minutes.
  const std::size_t next = *hour + 1;
  const bool separated = next + 1 < pieces.size() && pieces[next].conversion == 0 &&
                         pieces[next + 1].conversion == 'M';
  result.separator = separated ? pieces[next].text : ":";
  if (twelveHour && !amString.empty())
    result.format = markerFirst ? "AMPM " + result.format : result.format + " AMPM";
  return result;
}

}  // namespace platform
