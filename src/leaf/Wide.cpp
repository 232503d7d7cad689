/*
 * Converts between UTF-8 and Windows' wide strings through std::u16string, copying unit for unit,
 * which is why both unit types must have one size.
 */
#include "ivleaf/Wide.h"

#include "ivleaf/Utf8.h"

namespace ivleaf {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");

std::wstring Wide(std::string_view text) {
  const std::u16string units = Utf8ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

std::string Narrow(std::wstring_view text) {
  const std::u16string units(text.begin(), text.end());
  return Utf16ToUtf8(units);
}

}  // namespace ivleaf
