#include <windows.h>

#include "platform/Secrets.h"
#include "platform/Trace.h"

namespace iv {

void HoldingPassword(std::string_view password) {
  if (password.empty()) return;
  static bool done = false;
  if (done) return;
  // No crash dump of Windows Error Reporting, which would hold the memory,
  // and no system box that keeps the process (and its memory) waiting.
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  done = true;
  Trace("a password is held: no crash dump until the program ends");
}

}  // namespace iv
