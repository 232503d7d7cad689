#pragma once
// Reading a number from the whole of a text, the same way in every driver:
// plain C-locale notation, no blanks, nothing left over, and nothing that
// does not fit the type it is read into.

#include <cstdint>
#include <optional>
#include <string_view>

namespace dbxcommon {

// An optional "-" and decimal digits, within the 64-bit range.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text);

// A finite double in decimal or exponent notation: the nearest double to the
// text, so the shortest text of a double reads back as exactly that double.
std::optional<double> ParseDouble(std::string_view text);

// The same for a single-precision float, widened to double without change:
// the float's own value, not the double nearest to the text.
std::optional<double> ParseFloat(std::string_view text);

}  // namespace dbxcommon
