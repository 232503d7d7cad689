#pragma once
// Windows only: text at the Windows API's wide-character (UTF-16) calls.
// Inside the program text is UTF-8; each call converts here, by the leaf
// library's UTF-16 rules (Utf8.h), and nowhere else.

#include <string>
#include <string_view>

namespace ivleaf {

// UTF-8 as UTF-16 for a W function; a stray byte becomes U+FFFD.
std::wstring Wide(std::string_view text);
// What a W function gave back, as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view text);

}  // namespace ivleaf
