/*
 * Makes the process not dumpable at the first non-empty password.
 */
#include <sys/prctl.h>

#include "platform/Secrets.h"
#include "platform/Trace.h"

namespace iv {

void HoldingPassword(std::string_view password) {
  if (password.empty()) return;
  static bool done = false;
  if (done) return;
  // When prctl fails this stays false, so the next call tries again.
  done = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
  if (done) Trace("a password is held: no core file until the program ends");
}

}  // namespace iv
