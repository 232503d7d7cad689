/*
 * Builds the regional settings from two locale objects, one for numbers and one for dates and
 * times, without changing the process's own locale. The texts come from nl_langinfo_l, and the
 * date and time patterns then pass through the strftime converters. An unusable category, or a
 * pattern that cannot be converted, leaves the defaults of FormatSettings in place.
 */
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <string>
#include <string_view>

#include "platform/Locale.h"
#include "platform/StrftimePatterns.h"

namespace iv {

namespace {

bool IsCLocale(std::string_view name) {
  // The prefix takes in names such as "C.UTF-8", which would otherwise pass for a regional locale.
  return name == "C" || name == "POSIX" || name.starts_with("C.");
}

// The user's locale object of one category, freed with its owner. The name ""
// has the C library pick it by the POSIX order: LC_ALL, the category's own
// variable, LANG.
class Locale {
 public:
  Locale(int category, int categoryMask)
      : locale_(newlocale(categoryMask, "", locale_t(nullptr))), category_(category) {}
  ~Locale() {
    if (locale_ != nullptr) freelocale(locale_);
  }
  // A copy would free the same locale_t twice.
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;

  // False for the C locale and for one the system does not have.
  bool Usable() const { return locale_ != nullptr && !IsCLocale(Info(NL_LOCALE_NAME(category_))); }
  // Needs a locale that is not null, which Usable() checks first. The text is copied because a
  // later nl_langinfo_l call may overwrite the C library's buffer.
  std::string Info(nl_item item) const { return nl_langinfo_l(item, locale_); }

 private:
  locale_t locale_;
  int category_;
};

template <std::size_t N>
void ReadNames(const Locale& locale, const std::array<nl_item, N>& items,
               std::array<std::string, N>& names) {
  for (std::size_t i = 0; i < N; ++i) names[i] = locale.Info(items[i]);
}

}  // namespace

FormatSettings ReadRegionalSettings() {
  FormatSettings fs;

  const Locale numeric(LC_NUMERIC, LC_NUMERIC_MASK);
  if (numeric.Usable()) {
    const std::string radix = numeric.Info(RADIXCHAR);
    if (!radix.empty()) fs.decimalSeparator = radix;
  }

  const Locale time(LC_TIME, LC_TIME_MASK);
  // A decimal separator found above is kept even when the dates and times stay at their defaults.
  if (!time.Usable()) return fs;
  const std::string am = time.Info(AM_STR);
  if (const auto date = ShortDateFormatFromPattern(time.Info(D_FMT))) {
    fs.shortDateFormat = date->format;
    fs.dateSeparator = date->separator;
  }
  if (const auto clock = LongTimeFormatFromPattern(time.Info(T_FMT), time.Info(T_FMT_AMPM), am)) {
    fs.longTimeFormat = clock->format;
    fs.timeSeparator = clock->separator;
  }
  fs.timeAMString = am;
  fs.timePMString = time.Info(PM_STR);
  ReadNames(time,
            {ABMON_1, ABMON_2, ABMON_3, ABMON_4, ABMON_5, ABMON_6, ABMON_7, ABMON_8, ABMON_9,
             ABMON_10, ABMON_11, ABMON_12},
            fs.shortMonthNames);
  ReadNames(time,
            {MON_1, MON_2, MON_3, MON_4, MON_5, MON_6, MON_7, MON_8, MON_9, MON_10, MON_11, MON_12},
            fs.longMonthNames);
  // POSIX counts ABDAY_1 and DAY_1 as Sunday, so index 0 of both day arrays is Sunday.
  ReadNames(time, {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7},
            fs.shortDayNames);
  ReadNames(time, {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7}, fs.longDayNames);
  return fs;
}

}  // namespace iv
