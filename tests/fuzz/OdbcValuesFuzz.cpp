// The ODBC driver's value rules on any input: decimal text comes out plain;
// UTF-8 and UTF-16 conversions settle after one round (a second round
// changes nothing); a braced attribute value gives back the value; a
// connection string whose braces balance still balances with a login added,
// which is then its only login; the column kind of any SQL type has no
// negative size.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "FuzzSupport.h"
#include "OdbcConnectionString.h"
#include "OdbcText.h"
#include "OdbcTypes.h"
#include "ValueChecks.h"
#include "dbxcommon/Conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const odbcdrv::SqlColumn column{input.ConsumeIntegral<std::int32_t>(),
                                  input.ConsumeIntegral<std::uint64_t>(),
                                  input.ConsumeIntegral<std::int32_t>(), input.ConsumeBool()};
  const std::string text = input.ConsumeRemainingBytesAsString();

  if (const auto decimal = dbxcommon::PlainDecimal(odbcdrv::WithoutBlanks(text)))
    fuzzing::Check(fuzzing::IsPlainDecimal(*decimal), "decimal text comes out plain", *decimal);

  const std::u16string wide = odbcdrv::Utf8ToUtf16(text);
  const std::string narrow = odbcdrv::Utf16ToUtf8(wide);
  fuzzing::Check(odbcdrv::Utf8ToUtf16(narrow) == wide, "UTF-8 settles after one round", text);
  std::u16string units(text.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(text[2 * i]) |
                                     static_cast<unsigned char>(text[2 * i + 1]) << 8);
  const std::string fromUnits = odbcdrv::Utf16ToUtf8(units);
  fuzzing::Check(odbcdrv::Utf16ToUtf8(odbcdrv::Utf8ToUtf16(fromUnits)) == fromUnits,
                 "UTF-16 settles after one round", fromUnits);

  const std::string braced = odbcdrv::BraceQuoted(text);
  fuzzing::Check(braced.size() >= 2 && braced.front() == '{' && braced.back() == '}',
                 "a braced value is in braces", braced);
  std::string unbraced;
  for (std::size_t i = 1; i + 1 < braced.size(); ++i) {
    unbraced += braced[i];
    if (braced[i] == '}') ++i;  // doubled
  }
  fuzzing::Check(unbraced == text, "a braced value gives back the value", braced);

  if (odbcdrv::ConnectionStringFault(text).empty()) {
    const std::string with = odbcdrv::WithLogin(text, "u;{x}", "p}w;");
    fuzzing::Check(odbcdrv::ConnectionStringFault(with).empty(),
                   "a login added keeps the braces balanced", with);
    fuzzing::Check(with.ends_with(";UID={u;{x}}};PWD={p}}w;}") || with.starts_with("UID="),
                   "the login added comes last", with);
    fuzzing::Check(odbcdrv::WithLogin(with, "u;{x}", "p}w;") == with,
                   "the login added is the string's only one", with);
  }

  const odbcdrv::ColumnType kind = odbcdrv::KindOfSqlType(column);
  fuzzing::Check(kind.precision >= 0 && kind.scale >= 0, "a column's sizes are not negative");
  return 0;
}
