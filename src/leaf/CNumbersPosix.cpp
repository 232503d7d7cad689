/*
 * Switches the calling thread to a copy of the process's locale with "C" numbers, and puts the
 * thread's former locale back on destruction.
 */
#include <locale.h>

#include "ivleaf/CNumbers.h"

namespace ivleaf {

CNumbers::CNumbers() {
  const locale_t process = duplocale(LC_GLOBAL_LOCALE);
  locale_t c = nullptr;
  if (process != nullptr) c = newlocale(LC_NUMERIC_MASK, "C", process);
  // newlocale() takes over the copy only when it succeeds.
  if (c == nullptr && process != nullptr) freelocale(process);
  if (c != nullptr) previous_ = uselocale(c);
  locale_ = c;
}

CNumbers::~CNumbers() {
  if (locale_ == nullptr) return;
  uselocale(static_cast<locale_t>(previous_));
  freelocale(static_cast<locale_t>(locale_));
}

}  // namespace ivleaf
