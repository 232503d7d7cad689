#include "platform/StrftimePatterns.h"

#include <algorithm>
#include <vector>

namespace iv {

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

// Text that a format copies as it stands: in double quotes, a double quote
// itself in single ones.
std::string Quoted(std::string_view text) {
  std::string quoted;
  bool open = false;
  for (const char c : text) {
    if (c == '"') {
      if (open) quoted += '"';
      open = false;
      quoted += "'\"'";
      continue;
    }
    if (!open) quoted += '"';
    open = true;
    quoted += c;
  }
  if (open) quoted += '"';
  return quoted;
}

// One piece of a date pattern as a format token, or literal text.
struct DateItem {
  char part;          // 'd', 'm', 'y' or 'w' (the weekday); 0 for literal text
  std::string token;  // the format's token, or the literal text
};

// The token of one date conversion; nullopt for a conversion without one.
std::optional<DateItem> DateToken(const Piece& p) {
  const bool noPadding = p.flag == '-' || p.flag == '_';
  switch (p.conversion) {
    case 'd':
      return DateItem{'d', noPadding ? "d" : "dd"};
    case 'e':
      return DateItem{'d', p.flag == '0' ? "dd" : "d"};
    case 'm':
      return DateItem{'m', noPadding ? "m" : "mm"};
    case 'b':
    case 'h':
      return DateItem{'m', "mmm"};
    case 'B':
      return DateItem{'m', "mmmm"};
    case 'y':
      return DateItem{'y', "yy"};
    case 'Y':
      return DateItem{'y', "yyyy"};
    case 'a':
      return DateItem{'w', "ddd"};
    case 'A':
      return DateItem{'w', "dddd"};
    default:
      return std::nullopt;
  }
}

// The date pattern's pieces as tokens; nullopt when a conversion has none.
std::optional<std::vector<DateItem>> DateItems(const std::vector<Piece>& pieces) {
  std::vector<DateItem> items;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (p.conversion == 0) {
      items.push_back(DateItem{0, p.text});
    } else if (p.conversion == 'C' && i + 1 < pieces.size() && pieces[i + 1].conversion == 'y') {
      // The century with the year of the century after it is the whole year.
      items.push_back(DateItem{'y', "yyyy"});
      ++i;
    } else if (const auto token = DateToken(p)) {
      items.push_back(*token);
    } else {
      return std::nullopt;
    }
  }
  return items;
}

// The text that stands between a day, a month and a year written as three
// fields in some order with one and the same text between them; nullopt for
// a pattern of another shape.
std::optional<std::string> DateSeparator(const std::vector<DateItem>& items) {
  std::vector<std::size_t> fields;
  std::string parts;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].part == 0) continue;
    fields.push_back(i);
    parts += items[i].part;
  }
  std::sort(parts.begin(), parts.end());
  if (parts != "dmy" || fields[1] != fields[0] + 2 || fields[2] != fields[1] + 2)
    return std::nullopt;
  const std::string& between = items[fields[0] + 1].token;
  if (between.empty() || items[fields[1] + 1].token != between) return std::nullopt;
  return between;
}

bool IsHour(char c) { return c == 'H' || c == 'I' || c == 'k' || c == 'l'; }

// The index of the first piece from `from` on with the conversion `c`.
std::optional<std::size_t> Find(const std::vector<Piece>& pieces, std::size_t from, char c) {
  for (std::size_t i = from; i < pieces.size(); ++i)
    if (pieces[i].conversion == c) return i;
  return std::nullopt;
}

// The text that stands between hour and minute and, when the pattern has
// seconds, between minute and second: one and the same text, or ":".
std::string TimeSeparator(const std::vector<Piece>& pieces, std::size_t hour) {
  const auto minute = Find(pieces, hour, 'M');
  if (!minute || *minute != hour + 2) return ":";
  const std::string& between = pieces[hour + 1].text;
  if (pieces[hour + 1].conversion != 0 || between.empty()) return ":";
  if (const auto second = Find(pieces, *minute, 'S')) {
    if (*second != *minute + 2 || pieces[*minute + 1].conversion != 0 ||
        pieces[*minute + 1].text != between)
      return ":";
  }
  return between;
}

}  // namespace

std::optional<ShortDateFormat> ShortDateFormatFromPattern(std::string_view pattern) {
  const auto items = DateItems(Split(Expand(pattern, "")));
  if (!items) return std::nullopt;
  const std::optional<std::string> separator = DateSeparator(*items);
  ShortDateFormat result;
  bool anyField = false;
  for (std::size_t i = 0; i < items->size(); ++i) {
    const DateItem& item = (*items)[i];
    anyField = anyField || item.part != 0;
    const bool betweenFields =
        i > 0 && i + 1 < items->size() && (*items)[i - 1].part != 0 && (*items)[i + 1].part != 0;
    if (item.part != 0)
      result.format += item.token;
    else if (separator && betweenFields)
      result.format += "/";
    else
      result.format += Quoted(item.token);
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
    if (!hour && IsHour(c)) hour = i;
  }
  if (!hour) return std::nullopt;

  const Piece& h = pieces[*hour];
  const bool leadingZero = (h.conversion == 'H' || h.conversion == 'I')
                               ? (h.flag != '-' && h.flag != '_')
                               : h.flag == '0';
  LongTimeFormat result;
  result.format = leadingZero ? "hh:mm:ss" : "h:mm:ss";
  result.separator = TimeSeparator(pieces, *hour);
  if (twelveHour && !amString.empty())
    result.format = markerFirst ? "AMPM " + result.format : result.format + " AMPM";
  return result;
}

}  // namespace iv
