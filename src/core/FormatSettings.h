#pragma once
// Regional settings by which numbers and dates become text. Formats use the
// tokens d, dd, m, mm, yy, yyyy for dates, mmm and mmmm for the month's short
// and long name, ddd and dddd for the weekday's, and h, hh, nn (or mm after an
// hour), ss, AMPM for times; "/" and ":" stand for the date and time
// separators; text in double or single quotes is copied as it stands.

#include <array>
#include <string>

namespace iv {

struct FormatSettings {
  std::string decimalSeparator = ".";
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::string shortDateFormat = "M/d/yyyy";
  std::string longTimeFormat = "h:mm:ss AMPM";
  std::string timeAMString = "AM";
  std::string timePMString = "PM";
  // January first; Sunday first.
  std::array<std::string, 12> shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> longMonthNames = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};
  std::array<std::string, 7> shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> longDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
};

// The process's regional settings: the C values until the program sets the
// user's at start.
const FormatSettings& CurrentFormatSettings();
void SetCurrentFormatSettings(FormatSettings settings);

}  // namespace iv
