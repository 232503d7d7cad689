#pragma once
// Walking UTF-8 text one character at a time (a multi-byte character counts as
// one); a byte that does not start a well-formed sequence is a character of its own.

#include <cstddef>
#include <string_view>

// The length in bytes of the character starting at `pos`.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);
// The code point of the well-formed character at `pos`, or -1 for a stray byte.
long Utf8CodePoint(std::string_view text, std::size_t pos);
// The longest prefix of at most `maxBytes` bytes that does not split a character.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);
void AppendUtf8(std::string& out, char32_t codePoint);
