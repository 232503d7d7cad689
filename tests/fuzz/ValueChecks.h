#pragma once
// The properties of delivered values that several fuzz targets check: plain
// decimal text, and dates and times of the Gregorian calendar.

#include <string_view>

#include "dbx/DbxDriver.h"

namespace fuzzing {

// [-]digits[.digits]: the interface's plain decimal text.
inline bool IsPlainDecimal(std::string_view s) {
  auto digits = [](std::string_view d) {
    if (d.empty()) return false;
    for (char c : d)
      if (c < '0' || c > '9') return false;
    return true;
  };
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  const std::size_t point = s.find('.');
  if (point == std::string_view::npos) return digits(s);
  return digits(s.substr(0, point)) && digits(s.substr(point + 1));
}

inline bool IsValidDate(long long y, long long m, long long d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

inline bool IsValidTime(long long h, long long m, long long s) {
  return h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60;
}

inline bool IsValid(const dbx::Date& d) { return IsValidDate(d.year, d.month, d.day); }
inline bool IsValid(const dbx::TimeOfDay& t) {
  return IsValidTime(t.hour, t.minute, t.second) && t.millisecond >= 0 && t.millisecond < 1000;
}
inline bool IsValid(const dbx::TimeStamp& t) {
  return IsValidDate(t.year, t.month, t.day) && IsValidTime(t.hour, t.minute, t.second) &&
         t.fraction >= 0 && t.fraction < 1000000000;
}

}  // namespace fuzzing
