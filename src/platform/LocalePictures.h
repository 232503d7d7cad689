#pragma once
// Windows' date and time pictures (GetLocaleInfoEx LOCALE_SSHORTDATE and
// LOCALE_STIMEFORMAT: "M/d/yyyy", "dd.MM.yyyy", "h:mm:ss tt") as strftime
// patterns, so that one set of rules (StrftimePatterns.h) turns both
// systems' locale data into the regional settings' formats.

#include <string>
#include <string_view>

namespace iv {

// d -> %-d, dd -> %d, ddd -> %a, dddd -> %A; M -> %-m, MM -> %m, MMM -> %b,
// MMMM -> %B; y and yy -> %y, yyy and longer -> %Y; h -> %-I, hh -> %I,
// H -> %-H, HH -> %H; m -> %-M, mm -> %M; s -> %-S, ss -> %S; t and tt -> %p;
// the era (g, gg) is left out; text in single quotes ('' a quote itself) and
// every other character is copied, "%" as "%%".
std::string StrftimePatternFromPicture(std::string_view picture);

}  // namespace iv
