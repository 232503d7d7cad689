#pragma once
// Regional settings by which numbers and dates become text. Formats use the
// tokens d, dd, m, mm, yy, yyyy for dates and h, hh, nn (or mm after an
// hour), ss, AMPM for times; "/" and ":" stand for the date and time
// separators.

#include <string>

struct FormatSettings {
  std::string decimalSeparator = ".";
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::string shortDateFormat = "M/d/yyyy";
  std::string longTimeFormat = "h:mm:ss AMPM";
  std::string timeAMString = "AM";
  std::string timePMString = "PM";
};

// The process's regional settings: the C values until the program sets the
// user's at start.
const FormatSettings& CurrentFormatSettings();
void SetCurrentFormatSettings(FormatSettings settings);
