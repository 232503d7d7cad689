/*
 * Turns date and time numbers into text by walking a format string from left to right. The public
 * functions pack their numbers into a DateTime and hand it to Format with the matching pattern
 * from the settings. Format first scans the whole pattern for an AM/PM marker, since one at the
 * end still changes an hour written before it. It then consumes quoted text, markers, separators
 * and letter runs in that order of precedence, remembering only whether an hour came last.
 */
#include "core/DateText.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

namespace iv {

namespace {

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `s` is folded to lower case, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(s[i]) != prefix[i]) return false;
  return true;
}

// The number of times `c` repeats (without regard to case) from the start of s.
std::size_t RunLength(std::string_view s, char c) {
  std::size_t n = 0;
  while (n < s.size() && Lower(s[n]) == c) ++n;
  return n;
}

// Sunday 0 to Saturday 6; nullopt for a day that the calendar does not have.
std::optional<unsigned> Weekday(const DateTime& t) {
  using namespace std::chrono;
  // Checked before the calendar types take them, which keep fewer bits.
  if (t.year < int(year::min()) || t.year > int(year::max()) || t.month < 1 || t.month > 12 ||
      t.day < 1 || t.day > 31)
    return std::nullopt;
  const year_month_day date{year(t.year), month(static_cast<unsigned>(t.month)),
                            day(static_cast<unsigned>(t.day))};
  // The range checks let 30 February through; it is caught here.
  if (!date.ok()) return std::nullopt;
  return weekday(sys_days(date)).c_encoding();
}

// A month's or weekday's name; empty where there is no such month or day.
template <std::size_t N>
std::string Name(const std::array<std::string, N>& names, std::optional<unsigned> index) {
  // A missing or too large index gives empty text, so a bad date leaves a gap instead of reading
  // outside the array.
  return index && *index < N ? names[*index] : std::string();
}

std::optional<unsigned> MonthIndex(const DateTime& t) {
  if (t.month < 1 || t.month > 12) return std::nullopt;
  return static_cast<unsigned>(t.month - 1);
}

std::string Number(int value, int width) {
  char buffer[16];
  // The width is a minimum, padded with zeros: 7 in width 2 gives "07", while 12 in width 1 stays
  // "12".
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

// "am/pm" and "a/p" show their letters in the case the format writes them.
std::string InCaseOf(std::string_view pattern, std::string_view lower) {
  // `pattern` must be at least as long as `lower`, as it is indexed by the same positions.
  std::string text(lower);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (pattern[i] >= 'A' && pattern[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  return text;
}

// The AM/PM markers switch every hour of the format to the 12-hour clock.
bool UsesTwelveHourClock(std::string_view format) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '"' || c == '\'') {
      const std::size_t close = format.find(c, i + 1);
      // An unclosed quote makes the rest literal, as in Format, so no marker can follow.
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (StartsWithNoCase(format.substr(i), "ampm") ||
               StartsWithNoCase(format.substr(i), "am/pm") ||
               StartsWithNoCase(format.substr(i), "a/p")) {
      return true;
    }
  }
  return false;
}

std::string Format(std::string_view format, const DateTime& t, const FormatSettings& fs) {
  const bool twelveHour = UsesTwelveHourClock(format);
  const bool afternoon = t.hour >= 12;
  int hour = t.hour;
  if (twelveHour) {
    // Hour 0 becomes 12, 12 stays 12 and 13 becomes 1.
    hour %= 12;
    if (hour == 0) hour = 12;
  }

  std::string text;
  bool afterHour = false;  // an "m" right after an hour token means minutes
  std::size_t i = 0;
  while (i < format.size()) {
    const std::string_view rest = format.substr(i);
    const char c = Lower(rest[0]);
    if (rest[0] == '"' || rest[0] == '\'') {
      const std::size_t close = rest.find(rest[0], 1);
      // For 'at' followed by more text, close is 3: two characters are copied and four skipped.
      // Without a closing quote everything left is copied.
      const std::size_t end = close == std::string_view::npos ? rest.size() : close;
      text += rest.substr(1, end - 1);
      i += close == std::string_view::npos ? rest.size() : close + 1;
      continue;
    }
    // The markers must be tried before the letter switch, which would copy the "a" and read the
    // "m" as a month or minutes.
    if (StartsWithNoCase(rest, "ampm")) {
      text += afternoon ? fs.timePMString : fs.timeAMString;
      i += 4;
      continue;
    }
    if (StartsWithNoCase(rest, "am/pm")) {
      // With "AM/PM" in the afternoon, the pattern piece is the "PM" at offset 3, so the result is
      // in capitals.
      text += InCaseOf(rest.substr(afternoon ? 3 : 0, 2), afternoon ? "pm" : "am");
      i += 5;
      continue;
    }
    if (StartsWithNoCase(rest, "a/p")) {
      text += InCaseOf(rest.substr(afternoon ? 2 : 0, 1), afternoon ? "p" : "a");
      i += 3;
      continue;
    }
    if (c == '/' || c == ':') {
      // afterHour is left set, which is what lets the "mm" in "h:mm" mean minutes.
      text += c == '/' ? fs.dateSeparator : fs.timeSeparator;
      ++i;
      continue;
    }
    const std::size_t run = RunLength(rest, c);
    // Each token takes at most its longest form; a longer run starts again.
    std::size_t used = run;
    switch (c) {
      case 'd':
        // "ddddd" gives the long weekday name, then the day number from the fifth letter.
        used = run >= 4 ? 4 : run;
        if (used == 4)
          text += Name(fs.longDayNames, Weekday(t));
        else if (used == 3)
          text += Name(fs.shortDayNames, Weekday(t));
        else
          text += Number(t.day, static_cast<int>(used));
        afterHour = false;
        break;
      case 'm':
        // The names stay the month's after an hour too.
        used = run >= 4 ? 4 : run;
        if (used == 4)
          text += Name(fs.longMonthNames, MonthIndex(t));
        else if (used == 3)
          text += Name(fs.shortMonthNames, MonthIndex(t));
        else
          text += Number(afterHour ? t.minute : t.month, static_cast<int>(used));
        afterHour = false;
        break;
      case 'y':
        used = run >= 4 ? 4 : run >= 3 ? 3 : run;
        // The added 100 keeps the remainder from going negative: 2024 gives "24" and -5 gives
        // "95". A single "y" also prints two digits.
        if (used <= 2)
          text += Number(((t.year % 100) + 100) % 100, 2);
        else
          text += Number(t.year, 4);
        afterHour = false;
        break;
      case 'h':
        used = run >= 2 ? 2 : 1;
        text += Number(hour, static_cast<int>(used));
        afterHour = true;
        break;
      case 'n':
        used = run >= 2 ? 2 : 1;
        text += Number(t.minute, static_cast<int>(used));
        afterHour = false;
        break;
      case 's':
        used = run >= 2 ? 2 : 1;
        text += Number(t.second, static_cast<int>(used));
        afterHour = false;
        break;
      // Other characters are copied byte by byte, so multi-byte ones come through whole. afterHour
      // stays as it was, so "h.mm" prints minutes too.
      default:
        used = 1;
        text += rest[0];
        break;
    }
    i += used;
  }
  return text;
}

}  // namespace

std::string DateToText(int year, int month, int day, const FormatSettings& fs) {
  return Format(fs.shortDateFormat, DateTime{year, month, day, 0, 0, 0}, fs);
}

std::string TimeToText(int hour, int minute, int second, const FormatSettings& fs) {
  // The date is all zeros here: a day or month name in the time format comes out empty, and a
  // number as zeros.
  return Format(fs.longTimeFormat, DateTime{0, 0, 0, hour, minute, second}, fs);
}

std::string TimeStampToText(int year, int month, int day, int hour, int minute, int second,
                            const FormatSettings& fs) {
  std::string text = DateToText(year, month, day, fs);
  // With the default settings, 5 March 2024 at 14:07:09 gives "3/5/2024 2:07:09 PM", and at
  // midnight just "3/5/2024".
  if (hour != 0 || minute != 0 || second != 0) {
    text += ' ';
    text += TimeToText(hour, minute, second, fs);
  }
  return text;
}

}  // namespace iv
