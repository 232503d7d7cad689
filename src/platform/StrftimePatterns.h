#pragma once
// The date and time formats of the regional settings, taken from a POSIX
// locale's strftime patterns (nl_langinfo D_FMT, T_FMT, T_FMT_AMPM).

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ShortDateFormat {
  std::string format;     // tokens d, dd, m, mm, yy, yyyy; "/" for the separator
  std::string separator;  // what "/" stands for
};

// %d -> dd, %e -> d, %m -> mm, %y -> yy, %Y -> yyyy (%D and %F by their
// parts); the first text between two fields becomes the separator, other
// text is kept as quoted text. nullopt for a pattern without fields or with
// fields these tokens cannot express.
std::optional<ShortDateFormat> ShortDateFormatFromPattern(std::string_view pattern);

struct LongTimeFormat {
  std::string format;     // "h:mm:ss" or "hh:mm:ss", with "AMPM" in a 12-hour locale
  std::string separator;  // what ":" stands for
};

// The hour form of the locale's time pattern followed by ":mm:ss"; " AMPM"
// after it, or "AMPM " before it when the pattern puts the marker first, when
// the pattern uses the 12-hour clock (%I, %l, %r, %p) and `amString` is not
// empty. `ampmPattern` is what %r stands for. nullopt for a pattern without
// an hour.
std::optional<LongTimeFormat> LongTimeFormatFromPattern(std::string_view pattern,
                                                        std::string_view ampmPattern,
                                                        std::string_view amString);

}  // namespace platform
