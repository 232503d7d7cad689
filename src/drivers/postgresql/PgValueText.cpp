/*
 * Parses the text form of money, boolean, timestamp with time zone and bytea values. Each parser
 * returns nothing, or false, for text it does not recognise. Money needs two steps: MoneyScale
 * learns the fraction digits from the text of one unit, and MoneyText then uses that scale to
 * place the decimal point.
 */
#include "PgValueText.h"

#include "dbxcommon/Conversions.h"

namespace pgdrv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

std::optional<std::string> HexBytes(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes(hex.size() / 2, '\0');
  char* out = bytes.data();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    *out++ = static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// Reads the server's escape format, where a backslash is doubled and other bytes may appear as
// three octal digits. A backslash followed by anything else refuses the whole text.
std::optional<std::string> EscapedBytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      bytes.push_back('\\');
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
               IsOctal(text[i + 2]) && IsOctal(text[i + 3])) {
      // The first octal digit is at most 3, so the largest value, \377, is 255 and fits a byte.
      bytes.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                        text[i + 3] - '0'));
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace

std::optional<std::int32_t> MoneyScale(std::string_view textOfOne) {
  // The text of one unit holds a "1" and then one "0" per fraction digit.
  std::size_t digits = 0;
  bool seenOne = false;
  // Currency signs and separators are skipped: "$1.00" gives 2, and a text with no digit after the
  // 1 gives 0.
  for (const char c : textOfOne) {
    if (!IsDigit(c)) continue;
    if (!seenOne) {
      if (c != '1') return std::nullopt;
      seenOne = true;
    } else if (c == '0') {
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  if (!seenOne) return std::nullopt;
  return static_cast<std::int32_t>(digits);
}

// Only the digits and the sign are kept, so the locale's separators do not matter: "($1,234.50)"
// at scale 2 becomes "-1234.50".
std::optional<std::string> MoneyText(std::string_view text, std::int32_t scale) {
  if (scale < 0) return std::nullopt;
  std::string digits;
  bool negative = false;
  for (const char c : text) {
    if (IsDigit(c)) digits.push_back(c);
    if (c == '-' || c == '(') negative = true;
  }
  if (digits.empty()) return std::nullopt;
  const auto fraction = static_cast<std::size_t>(scale);
  // Pads so that at least one digit stands before the point: "5" at scale 2 becomes "005", then
  // "0.05".
  if (digits.size() <= fraction) digits.insert(0, fraction - digits.size() + 1, '0');
  std::string plain = negative ? "-" : "";
  plain.append(digits, 0, digits.size() - fraction);
  if (fraction > 0) {
    plain.push_back('.');
    plain.append(digits, digits.size() - fraction, fraction);
  }
  return plain;
}

std::optional<bool> ParseBoolean(std::string_view text) {
  if (text == "t") return true;
  if (text == "f") return false;
  return std::nullopt;
}

std::string_view WallClockTime(std::string_view text) {
  // The offset's sign comes after the date's own "-" signs: past "YYYY-MM-DD".
  constexpr std::size_t kDateLength = 10;
  // A text shorter than the start position, such as "-infinity", finds no sign and comes back
  // unchanged.
  const std::size_t sign = text.find_first_of("+-", kDateLength);
  if (sign == std::string_view::npos) return text;
  const std::string_view offset = text.substr(sign + 1);
  // "HH", "HH:MM" or "HH:MM:SS".
  if (offset.size() != 2 && offset.size() != 5 && offset.size() != 8) return text;
  for (std::size_t i = 0; i < offset.size(); ++i) {
    const bool colon = i % 3 == 2;
    // Each third character must be a colon. This also leaves a BC time stamp whole, as in "+00
    // BC", where a blank stands in the colon's place.
    if (colon ? offset[i] != ':' : !IsDigit(offset[i])) return text;
  }
  return text.substr(0, sign);
}

bool ParseTimeStampWithZone(std::string_view text, dbx::TimeStamp* stamp) {
  const std::string_view wallClock = WallClockTime(text);
  // An unchanged length means no offset was found, which is a failure. The offset is dropped, not
  // applied, so the result is the time as written.
  return wallClock.size() != text.size() && dbxcommon::ParseIsoTimeStamp(wallClock, stamp);
}

std::optional<std::string> ByteaBytes(std::string_view text) {
  // No valid escape text starts with \x, so the prefix alone tells the two formats apart.
  if (text.size() >= 2 && text[0] == '\\' && text[1] == 'x') return HexBytes(text.substr(2));
  return EscapedBytes(text);
}

}  // namespace pgdrv
