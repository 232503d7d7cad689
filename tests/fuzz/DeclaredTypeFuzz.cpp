// The SQLite driver's reading of declared types on any text: letter case and
// repeated blanks do not change the kind, and sizes are never negative.

#include <string>

#include "DeclaredType.h"
#include "FuzzSupport.h"

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string BlanksDoubled(std::string_view s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == ' ') out += ' ';
  }
  return out;
}

bool Same(const std::optional<dbxcommon::ColumnType>& a,
          const std::optional<dbxcommon::ColumnType>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->kind == b->kind && a->precision == b->precision && a->scale == b->scale);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view declared = fuzzing::AsText(data, size);
  const auto type = sqlitedrv::KindOfDeclaredType(declared);
  fuzzing::Check(Same(type, sqlitedrv::KindOfDeclaredType(Upper(declared))),
                 "letter case does not matter", declared);
  fuzzing::Check(Same(type, sqlitedrv::KindOfDeclaredType(BlanksDoubled(declared))),
                 "repeated blanks do not matter", declared);
  if (type)
    fuzzing::Check(type->precision >= 0 && type->scale >= 0, "sizes are not negative", declared);
  return 0;
}
