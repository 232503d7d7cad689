#include "platform/Secrets.h"

#include <string.h>
#include <sys/prctl.h>

#include <string_view>

#include "platform/Trace.h"

namespace iv {

void WipeBytes(void* data, std::size_t size) { explicit_bzero(data, size); }

void Wipe(std::string& text) {
  text.resize(text.capacity());
  WipeBytes(text.data(), text.size());
  text.clear();
}

void HoldingPassword(std::string_view password) {
  if (password.empty()) return;
  static bool done = false;
  if (done) return;
  done = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
  if (done) Trace("a password is held: no core file until the program ends");
}

}  // namespace iv
