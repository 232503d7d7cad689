// Number text on any input: exact-number text at any column precision and
// scale is either refused with the framework's errors or comes out as a
// number with at most the field's scale of fraction digits and about the
// size of the value's own text; a double's general text reads back within
// its 15 significant digits.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "core/Errors.h"
#include "core/NumberText.h"

namespace iv {

namespace {

// The digits after the separator; the text has no other separator.
std::size_t FractionDigits(const std::string& text, const std::string& separator) {
  const std::size_t at = text.find(separator);
  return at == std::string::npos ? 0 : text.size() - at - separator.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int columnPrecision = input.ConsumeIntegral<int>();
  const int columnScale = input.ConsumeIntegral<int>();
  const double value = input.ConsumeFloatingPoint<double>();
  FormatSettings fs;
  fs.decimalSeparator = input.ConsumeBool() ? "," : ".";
  const std::string decimal = input.ConsumeRemainingBytesAsString();

  // Any declared size: the text costs no more than the value's own digits
  // (the fuzzer's memory limit stops a run that allocates for the scale).
  try {
    const std::string text = BcdToText(decimal, columnPrecision, columnScale, fs);
    fuzzing::Check(FractionDigits(text, fs.decimalSeparator) <=
                       static_cast<std::size_t>(std::max(columnScale, 0)),
                   "a BCD text keeps at most its scale", text);
  } catch (const EConvertError&) {
  } catch (const EDatabaseError&) {
  }

  const FmtBcdSize field = FmtBcdFieldSize(columnPrecision, columnScale);
  fuzzing::Check(field.precision <= 32 && field.scale >= 0, "the field size is bounded");
  try {
    const std::string text = FmtBcdToText(decimal, field, fs);
    fuzzing::Check(
        FractionDigits(text, fs.decimalSeparator) <= static_cast<std::size_t>(field.scale),
        "a formatted BCD text keeps at most its scale", text);
    fuzzing::Check(text.size() <= decimal.size() + 40, "the text is about the value's size", text);
  } catch (const EConvertError&) {
  } catch (const EDatabaseError&) {
  }

  FormatSettings plain;
  const std::string general = FloatToText(value, plain);
  if (std::isfinite(value)) {
    // Read back wider: rounded to 15 digits, the largest doubles pass the range.
    const long double back = std::strtold(general.c_str(), nullptr);
    fuzzing::Check(std::fabs(back - value) <= std::fabs(static_cast<long double>(value)) * 1e-14L,
                   "the general text keeps 15 significant digits", general);
  }
  return 0;
}

}  // namespace iv
