/*
 * Checks, cuts and decodes UTF-8, and converts it from and to UTF-16 and from single-byte code
 * pages. The walks over UTF-8 advance by Utf8CharLength, while Utf8CodePoint decides whether the
 * bytes there form a character. The conversions to UTF-8 all end in AppendUtf8. Malformed UTF-8
 * and unpaired surrogates do not stop a conversion: U+FFFD stands in for them.
 */
#include "ivleaf/Utf8.h"

namespace ivleaf {

namespace {
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace

// Gives at least 1, so a caller's loop moves on even over a bad byte; `pos` must lie inside
// `text`. Only the lead's range and the continuation bytes are checked: E0 80 80 has length 3
// here, and Utf8CodePoint turns it down as overlong.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
  // The chain above gives these leads 3, though no character starts with them.
  if (lead >= 0xF5) n = 1;
  if (pos + n > text.size()) return 1;
  for (std::size_t i = 1; i < n; ++i)
    if (!IsContinuation(static_cast<unsigned char>(text[pos + i]))) return 1;
  return n;
}

long Utf8CodePoint(std::string_view text, std::size_t pos) {
  const std::size_t n = Utf8CharLength(text, pos);
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (n == 1) return lead < 0x80 ? lead : -1;
  // The mask leaves the lead's own bits, 0x0F for n = 3: E2 82 AC gives 2, then 0x82, then 0x20AC.
  long cp = lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  // Overlong forms and surrogates are not characters.
  static constexpr long kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
  return cp;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t n = Utf8CharLength(text, pos);
    // A character that would cross the limit is left out whole: a one-byte and a two-byte
    // character with maxBytes 2 give only the first.
    if (pos + n > maxBytes) break;
    pos += n;
  }
  return text.substr(0, pos);
}

bool IsWellFormedUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size(); pos += Utf8CharLength(text, pos)) {
    if (Utf8CodePoint(text, pos) < 0) return false;
  }
  return true;
}

std::string SingleByteToUtf8(std::string_view bytes, SingleByteCodePage page) {
  // Windows-1252's 0x80..0x9F; 0 where the byte is unassigned.
  static constexpr char16_t kWindows1252[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    char32_t cp = static_cast<unsigned char>(byte);
    // Elsewhere the byte's number is the code point. An unassigned byte such as 0x81 also keeps
    // its number, as U+0081.
    if (page == SingleByteCodePage::Windows1252 && cp >= 0x80 && cp < 0xA0 &&
        kWindows1252[cp - 0x80] != 0) {
      cp = kWindows1252[cp - 0x80];
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// Encodes `cp` unchecked, surrogates included, so UnitsToUtf8 replaces unpaired ones before
// calling it.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Code units as UTF-8, `unit(i)` giving the i-th of `units`.
template <class Unit>
std::string UnitsToUtf8(std::size_t units, Unit unit, bool stopAtNul) {
  std::string out;
  out.reserve(units);
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t u = unit(i);
    if (u == 0 && stopAtNul) break;
    // A pair makes one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
    // extra ++i then skips the low half.
    if (IsHighSurrogate(u) && i + 1 < units && IsLowSurrogate(unit(i + 1))) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

}  // namespace

std::string Utf16LeToUtf8(std::string_view bytes, bool stopAtNul) {
  const auto unit = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  };
  // The division drops an odd last byte, which keeps bytes[2 * i + 1] in range.
  return UnitsToUtf8(bytes.size() / 2, unit, stopAtNul);
}

std::string Utf16ToUtf8(std::u16string_view text) {
  return UnitsToUtf8(
      text.size(), [&](std::size_t i) { return static_cast<char32_t>(text[i]); }, false);
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const long cp = Utf8CodePoint(text, pos);
    if (cp < 0) {
      out += u'\xFFFD';
      // Only one byte is passed, so a rejected sequence is tried again from its next byte: the
      // encoded surrogate ED A0 80 becomes three U+FFFD.
      ++pos;
      continue;
    }
    pos += Utf8CharLength(text, pos);
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // 0x1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten,
      // 0x200, give DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return out;
}

}  // namespace ivleaf
