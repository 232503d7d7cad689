/*
 * Text helpers that work byte by byte and change or compare letter case in ASCII only, so the
 * bytes of multi-byte characters pass through untouched. Both integer conversions share ParseInt
 * and differ only in what they do when it refuses the text. The helpers that return a string_view
 * or a list of them copy nothing, so the caller's text must outlive the result. MaskSecrets edits
 * its own copy.
 */
#include "core/Text.h"

#include <charconv>
#include <climits>

#include "core/Errors.h"
#include "ivleaf/Blanks.h"

namespace iv {

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Writes `out` only on success. Blanks are not skipped, so " 5" is refused, as is a sign without
// digits.
bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  bool negative = false;
  std::size_t i = 0;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return false;
  long long value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
    // Checked after each digit so that a long run of digits cannot overflow `value`. The limit is
    // one above INT_MAX to let the magnitude of -2147483648 pass; the range check below then
    // refuses the same number without the minus.
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

std::string_view TrimmedView(std::string_view s) { return ivleaf::Trimmed(s, IsBlank); }

std::string Trim(std::string_view s) { return std::string(TrimmedView(s)); }

std::string TrimLeft(std::string_view s) {
  return std::string(ivleaf::Trimmed(s, IsBlank, ivleaf::Ends::Leading));
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiUpper(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

int StrToInt(std::string_view s) {
  int value = 0;
  if (!ParseInt(s, value))
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return value;
}

int StrToIntDef(std::string_view s, int fallback) {
  int value = 0;
  return ParseInt(s, value) ? value : fallback;
}

std::string_view UpToNul(std::string_view s) {
  const auto nul = s.find('\0');
  return nul == std::string_view::npos ? s : s.substr(0, nul);
}

std::string_view WithoutUtf8Bom(std::string_view s) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  return s.starts_with(kBom) ? s.substr(kBom.size()) : s;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    // After a final '\n' this equals the text's size, where find reports nothing and substr gives
    // an empty view: "a\n" yields "a" and "". A '\r' before the '\n' stays in its line.
    start = end + 1;
  }
}

namespace {

// What may stand on either side of a whole value: anything but a letter, a
// digit, "_" or a byte of a multi-byte character.
bool BoundsAValue(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would fail the comparison below
  // without this cast.
  const auto byte = static_cast<unsigned char>(c);
  const bool word = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                    (byte >= '0' && byte <= '9') || byte == '_' || byte >= 0x80;
  return !word;
}

}  // namespace

std::string MaskSecrets(std::string_view text, std::initializer_list<std::string_view> secrets) {
  std::string masked(text);
  for (const std::string_view secret : secrets) {
    // An empty secret would be found at every position.
    if (secret.empty()) continue;
    for (std::size_t at = masked.find(secret); at != std::string::npos;) {
      const std::size_t end = at + secret.size();
      const bool whole = (at == 0 || BoundsAValue(masked[at - 1])) &&
                         (end == masked.size() || BoundsAValue(masked[end]));
      if (!whole) {
        // Moves on by one byte, not by the secret's length, because occurrences can overlap: with
        // the secret "a-a", the text "ba-a-a" fails at 1 but matches at 3 and becomes "ba-***".
        at = masked.find(secret, at + 1);
        continue;
      }
      masked.replace(at, secret.size(), "***");
      // Continues behind the three asterisks just written; searching them again would never end
      // for a secret such as "*".
      at = masked.find(secret, at + 3);
    }
  }
  return masked;
}

}  // namespace iv
