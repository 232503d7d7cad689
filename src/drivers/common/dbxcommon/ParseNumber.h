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

// A double in decimal or exponent notation, or NaN or an infinity ("nan",
// "Infinity", "-inf", any case): the nearest double to the text, so the
// shortest text of a double reads back as exactly that double.
std::optional<double> ParseDouble(std::string_view text);

// The same for a 4-byte float: the float nearest to the text, delivered as
// the double nearest to that float's shortest text ("0.1", not
// 0.100000001490116), so that a float shows as the engine's own shell
// shows it. A text beyond the float's range gives nothing.
std::optional<double> ParseFloat(std::string_view text);

// A 4-byte float an engine hands over in binary, delivered by the same rule:
// the double nearest to its shortest text.
double FloatAsShown(float value);

}  // namespace dbxcommon
