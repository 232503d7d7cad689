/*
 * Zeroes memory through a volatile pointer, so that the compiler keeps the writes.
 */
#include "ivleaf/Wipe.h"

namespace ivleaf {

void WipeBytes(void* data, std::size_t size) {
  volatile unsigned char* byte = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) byte[i] = 0;
}

}  // namespace ivleaf
