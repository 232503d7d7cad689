#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/StrftimePatterns.h"

namespace platform {

namespace {

// The locale name in effect for a category, by the POSIX order of precedence.
std::string LocaleName(const char* categoryVariable) {
  for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool IsCLocale(std::string_view name) {
  return name == "C" || name == "POSIX" || name.starts_with("C.");
}

// A locale object of one category, freed with its owner.
class Locale {
 public:
  Locale(int categoryMask, const std::string& name)
      : locale_(IsCLocale(name) ? locale_t(nullptr)
                                : newlocale(categoryMask, name.c_str(), locale_t(nullptr))) {}
  ~Locale() {
    if (locale_ != nullptr) freelocale(locale_);
  }
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;

  // False for the C locale and for one the system does not have.
  bool Usable() const { return locale_ != nullptr; }
  std::string Info(nl_item item) const { return nl_langinfo_l(item, locale_); }

 private:
  locale_t locale_;
};

}  // namespace

FormatSettings ReadRegionalSettings() {
  FormatSettings fs;

  const Locale numeric(LC_NUMERIC_MASK, LocaleName("LC_NUMERIC"));
  if (numeric.Usable()) {
    const std::string radix = numeric.Info(RADIXCHAR);
    if (!radix.empty()) fs.decimalSeparator = radix;
  }

  const Locale time(LC_TIME_MASK, LocaleName("LC_TIME"));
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
