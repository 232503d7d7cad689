#pragma once
// The date and time formats of the regional settings, taken from a POSIX
// locale's strftime patterns (nl_langinfo D_FMT, T_FMT, T_FMT_AMPM).

#include <optional>
#include <string>
#include <string_view>

namespace iv {

struct ShortDateFormat {
  std::string format;     // tokens of core/FormatSettings.h; "/" for the separator
  std::string separator;  // what "/" stands for
};

// The fields in the pattern's own order: %d -> dd, %e -> d, %m -> mm,
// %b -> mmm, %B -> mmmm, %y -> yy, %Y (or %C%y) -> yyyy, %a -> ddd,
// %A -> dddd; %D and %F by their parts; the E and O modifiers are left out.
// When the pattern is a day, a month and a year with one and the same text
// between them, that text is the separator and is written "/"; otherwise the
// separator is "/" and all text is kept as quoted text, so that no part of
// the pattern's own words moves. nullopt for a pattern without fields or with
// a conversion these tokens cannot express.
std::optional<ShortDateFormat> ShortDateFormatFromPattern(std::string_view pattern);

struct LongTimeFormat {
  std::string format;     // "h:mm:ss" or "hh:mm:ss", with "AMPM" in a 12-hour locale
  std::string separator;  // what ":" stands for
};

// The hour form of the locale's time pattern followed by ":mm:ss"; " AMPM"
// after it, or "AMPM " before it when the pattern puts the marker first, when
// the pattern uses the 12-hour clock (%I, %l, %r, %p) and `amString` is not
// empty. The separator is the text between hour and minute when the same text
// stands between minute and second (or the pattern has no seconds), ":"
// otherwise: the format has no place for the pattern's other words.
// `ampmPattern` is what %r stands for. nullopt for a pattern without an hour.
std::optional<LongTimeFormat> LongTimeFormatFromPattern(std::string_view pattern,
                                                        std::string_view ampmPattern,
                                                        std::string_view amString);

}  // namespace iv
