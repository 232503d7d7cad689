#pragma once
// Every conversion between 8-bit text and Unicode, in one place. 8-bit text
// is UTF-8 (it stands for the ANSI code page):
//
//   code points         bytes  lead byte   continuation bytes
//   U+0000..U+007F        1    0xxxxxxx    -
//   U+0080..U+07FF        2    110xxxxx    10xxxxxx
//   U+0800..U+FFFF        3    1110xxxx    10xxxxxx x2
//   U+10000..U+10FFFF     4    11110xxx    10xxxxxx x3
//
// A multi-byte character counts as one; a byte that does not start a
// well-formed sequence is a character of its own.

#include <cstddef>
#include <string>
#include <string_view>

namespace ivleaf {

// The length in bytes of the character starting at `pos`.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);
// The code point of the well-formed character at `pos`, or -1 for a stray byte.
long Utf8CodePoint(std::string_view text, std::size_t pos);
// The longest prefix of at most `maxBytes` bytes that does not split a character.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);
// Appends the UTF-8 form of `codePoint` (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);
// UTF-16LE bytes as UTF-8, up to the first NUL unit when `stopAtNul`; a lone
// surrogate becomes U+FFFD and an odd last byte is dropped.
std::string Utf16LeToUtf8(std::string_view bytes, bool stopAtNul);

// Whether every byte of `text` is part of a well-formed UTF-8 character.
bool IsWellFormedUtf8(std::string_view text);
// Text of a single-byte code page as UTF-8: ISO 8859-1 (each byte its code
// point) or Windows-1252 (ISO 8859-1 but for 0x80..0x9F, mostly
// punctuation; its five unassigned bytes keep their ISO 8859-1 code points).
enum class SingleByteCodePage { Iso8859_1, Windows1252 };
std::string SingleByteToUtf8(std::string_view bytes, SingleByteCodePage page);

// UTF-8 as UTF-16 code units; a byte that does not start a well-formed
// character becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 code units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace ivleaf
