#pragma once
// Text of dates and times by the regional settings.

#include <string>

#include "core/FormatSettings.h"

namespace iv {

std::string DateToText(int year, int month, int day, const FormatSettings& fs);
std::string TimeToText(int hour, int minute, int second, const FormatSettings& fs);
// The date; then, unless hour, minute and second are all zero, a blank and
// the time. Fractions of a second are never shown.
std::string TimeStampToText(int year, int month, int day, int hour, int minute, int second,
                            const FormatSettings& fs);

}  // namespace iv
