#pragma once
// Text helpers for the program's 8-bit strings (UTF-8 stands for the ANSI code page).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ivleaf/Blanks.h"

namespace iv {

using ivleaf::IsBlank;

// Removes blanks (ivleaf/Blanks.h: characters of code 32 and below) at both
// ends.
std::string Trim(std::string_view s);
// The same, as a part of `s` (no copy).
std::string_view TrimmedView(std::string_view s);
std::string TrimLeft(std::string_view s);

// Letter case of ASCII letters only; other bytes are kept as they are.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

// Equal without regard to ASCII letter case.
bool SameText(std::string_view a, std::string_view b);

// A whole number (optional sign, decimal digits) in the range of a 32-bit
// integer; anything else raises EConvertError "'%s' is not a valid integer value".
int StrToInt(std::string_view s);
// The same reading, with a default in place of the error.
int StrToIntDef(std::string_view s, int fallback);

// The text up to its first NUL character.
std::string_view UpToNul(std::string_view s);

// The text without the UTF-8 byte-order mark that some editors put at the
// start of a file.
std::string_view WithoutUtf8Bom(std::string_view s);

// The lines of `text`, split at each '\n' (which no line keeps); text after
// the last '\n', even none, is one more line. The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// `text` with each of `secrets` replaced by "***" wherever it stands as a
// whole value: with no letter, digit, "_" or byte from 0x80 up right before
// or after it (so bounded by the start or end of the text, blanks, quotes,
// ";", "=", "{", "}", ",", and the "/", "@", ":" and other signs of a
// connect string or a sentence). Where it is only part of a word ("a" in
// "authentication", "server" in "servers") the text stays as it is, so that
// a short password neither breaks the words it occurs in nor is given away
// by them. The secrets are taken in the order given (a longer form of a
// secret first); an empty secret masks nothing. For texts shown or traced
// that might echo a password.
std::string MaskSecrets(std::string_view text, std::initializer_list<std::string_view> secrets);

}  // namespace iv
