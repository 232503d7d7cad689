#pragma once
// Overwriting memory that held a secret, for the program and the drivers.

#include <cstddef>

namespace ivleaf {

// Overwrites `size` bytes at `data` with zeros, through a volatile pointer so
// that it is never left out as a dead store.
void WipeBytes(void* data, std::size_t size);

}  // namespace ivleaf
