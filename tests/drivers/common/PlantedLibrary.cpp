// A library planted where a careless loader would find it: loading it runs
// its constructor, which leaves a mark in the environment for the test to see.

#include <stdlib.h>

namespace iv {

__attribute__((constructor)) static void MarkLoaded() { setenv("IV_PLANTED_LIBRARY_RAN", "1", 1); }

}  // namespace iv
