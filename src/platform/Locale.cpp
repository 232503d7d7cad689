#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <string>
#include <string_view>

#include "platform/StrftimePatterns.h"

namespace platform {

namespace {

bool IsCLocale(std::string_view name) {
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
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;

  // False for the C locale and for one the system does not have.
  bool Usable() const { return locale_ != nullptr && !IsCLocale(Info(NL_LOCALE_NAME(category_))); }
  std::string Info(nl_item item) const { return nl_langinfo_l(item, locale_); }

 private:
  locale_t locale_;
  int category_;
};

}  // namespace

FormatSettings ReadRegionalSettings() {
  FormatSettings fs;

  const Locale numeric(LC_NUMERIC, LC_NUMERIC_MASK);
  if (numeric.Usable()) {
    const std::string radix = numeric.Info(RADIXCHAR);
    if (!radix.empty()) fs.decimalSeparator = radix;
  }

  const Locale time(LC_TIME, LC_TIME_MASK);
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
  return fs;
}

}  // namespace platform
