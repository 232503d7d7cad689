/*
 * Reads the user's regional settings item by item with GetLocaleInfoEx. The date and time pictures
 * are first rewritten as strftime patterns, and the strftime converters then make formats and
 * separators of them. A missing decimal separator or name, and a picture that cannot be converted,
 * leave the default of FormatSettings in place.
 */
#include <windows.h>

#include <array>
#include <string>

#include "ivleaf/Wide.h"
#include "platform/Locale.h"
#include "platform/LocalePictures.h"
#include "platform/StrftimePatterns.h"

namespace iv {

namespace {

// One item of the user's locale as UTF-8; "" when the system has none.
std::string Info(LCTYPE item) {
  wchar_t buffer[256];
  const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, buffer, 256);
  // The count includes the terminating NUL: 0 is a failure (also an item too long for the buffer),
  // 1 an empty text, and "PM" gives 3, of which 2 characters are kept.
  if (n <= 1) return {};
  return ivleaf::Narrow(std::wstring_view(buffer, static_cast<std::size_t>(n - 1)));
}

// The position in `items` decides the index in `names`, so the callers' order matters. A missing
// name leaves that one entry as it was.
template <std::size_t N>
void ReadNames(const std::array<LCTYPE, N>& items, std::array<std::string, N>& names) {
  for (std::size_t i = 0; i < N; ++i)
    if (std::string name = Info(items[i]); !name.empty()) names[i] = std::move(name);
}

}  // namespace

FormatSettings ReadRegionalSettings() {
  FormatSettings fs;
  if (const std::string decimal = Info(LOCALE_SDECIMAL); !decimal.empty())
    fs.decimalSeparator = decimal;

  const std::string am = Info(LOCALE_S1159);
  // For example, "dd.MM.yyyy" becomes "%d.%m.%Y" before the converter sees it.
  if (const auto date =
          ShortDateFormatFromPattern(StrftimePatternFromPicture(Info(LOCALE_SSHORTDATE)))) {
    fs.shortDateFormat = date->format;
    fs.dateSeparator = date->separator;
  }
  // The picture is the whole time format; the 12-hour form is the same one.
  const std::string time = StrftimePatternFromPicture(Info(LOCALE_STIMEFORMAT));
  // A picture such as "h:mm:ss tt" arrives here as "%-I:%M:%S %p".
  if (const auto clock = LongTimeFormatFromPattern(time, time, am)) {
    fs.longTimeFormat = clock->format;
    fs.timeSeparator = clock->separator;
  }
  fs.timeAMString = am;
  fs.timePMString = Info(LOCALE_S2359);
  ReadNames<12>({LOCALE_SABBREVMONTHNAME1, LOCALE_SABBREVMONTHNAME2, LOCALE_SABBREVMONTHNAME3,
                 LOCALE_SABBREVMONTHNAME4, LOCALE_SABBREVMONTHNAME5, LOCALE_SABBREVMONTHNAME6,
                 LOCALE_SABBREVMONTHNAME7, LOCALE_SABBREVMONTHNAME8, LOCALE_SABBREVMONTHNAME9,
                 LOCALE_SABBREVMONTHNAME10, LOCALE_SABBREVMONTHNAME11, LOCALE_SABBREVMONTHNAME12},
                fs.shortMonthNames);
  ReadNames<12>({LOCALE_SMONTHNAME1, LOCALE_SMONTHNAME2, LOCALE_SMONTHNAME3, LOCALE_SMONTHNAME4,
                 LOCALE_SMONTHNAME5, LOCALE_SMONTHNAME6, LOCALE_SMONTHNAME7, LOCALE_SMONTHNAME8,
                 LOCALE_SMONTHNAME9, LOCALE_SMONTHNAME10, LOCALE_SMONTHNAME11, LOCALE_SMONTHNAME12},
                fs.longMonthNames);
  // Windows counts the week from Monday (…DAYNAME1), the settings from Sunday.
  ReadNames<7>({LOCALE_SABBREVDAYNAME7, LOCALE_SABBREVDAYNAME1, LOCALE_SABBREVDAYNAME2,
                LOCALE_SABBREVDAYNAME3, LOCALE_SABBREVDAYNAME4, LOCALE_SABBREVDAYNAME5,
                LOCALE_SABBREVDAYNAME6},
               fs.shortDayNames);
  ReadNames<7>({LOCALE_SDAYNAME7, LOCALE_SDAYNAME1, LOCALE_SDAYNAME2, LOCALE_SDAYNAME3,
                LOCALE_SDAYNAME4, LOCALE_SDAYNAME5, LOCALE_SDAYNAME6},
               fs.longDayNames);
  return fs;
}

}  // namespace iv
