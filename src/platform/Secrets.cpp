/*
 * Overwrites a string's memory before emptying it.
 */
#include "platform/Secrets.h"

#include "ivleaf/Wipe.h"

namespace iv {

void WipeBytes(void* data, std::size_t size) { ivleaf::WipeBytes(data, size); }

void Wipe(std::string& text) {
  // Growing to the capacity does not reallocate, and brings leftovers of longer earlier text into
  // the wipe.
  text.resize(text.capacity());
  WipeBytes(text.data(), text.size());
  text.clear();
}

}  // namespace iv
