#pragma once
// Text of numbers, byte-exact to the field rules.

#include <string>
#include <string_view>

#include "core/FormatSettings.h"

namespace iv {

// General number format, at most 15 significant digits: plain notation when
// the rounded value is zero or at least 0.0001 in magnitude with at most 15
// integer digits; otherwise d.dddE[-]x. Trailing zeros dropped.
std::string FloatToText(double value, const FormatSettings& fs);

// An exact number given as plain decimal text ("-12.50"), cut (not rounded)
// to `scale` fraction digits, in plain notation without trailing zeros in the
// fraction: the text of a TBCDField. More significant integer digits than
// `precision` raises EDatabaseError "BCD overflow".
std::string BcdToText(std::string_view decimal, int precision, int scale, const FormatSettings& fs);

// The precision and scale of a TFMTBCDField for a column reported with
// `precision` and `scale`.
struct FmtBcdSize {
  int precision;
  int scale;
};
FmtBcdSize FmtBcdFieldSize(int columnPrecision, int columnScale);

// The text of a TFMTBCDField value: brought to the field's scale by cutting
// or filling with zeros; more significant integer digits than `precision`
// raises EDatabaseError "BCD overflow". The text costs no more than the
// value's own digits, whatever the scale: zeros are filled in only where they
// are shown (precision equal to scale, at most 32 digits).
std::string FmtBcdToText(std::string_view decimal, FmtBcdSize size, const FormatSettings& fs);

}  // namespace iv
