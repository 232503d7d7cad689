#pragma once
// Keeping a password out of the places it does not belong. A copy that has
// served is overwritten before its memory is given back; and from the moment
// the process holds a password it is not dumpable, as password agents make
// themselves: it writes no core file, and no other process of the same user
// may attach to it or read its memory (root still may). Windows has no such
// switch for a process of the user's: there it writes no crash dump (no
// error reporting box), and other processes of the same user still may read
// its memory.

#include <string_view>

#include "ivleaf/Wiping.h"

namespace iv {

// The program's one home for wiping copies of a password (ivleaf/Wiping.h).
using ivleaf::SealedText;
using ivleaf::Wipe;
using ivleaf::WipeBytes;
using ivleaf::WipedOnExit;

// The process holds a password (a non-empty `password` only; an empty one
// changes nothing): from now on until it ends it is not dumpable
// (prctl(PR_SET_DUMPABLE, 0); Windows: SEM_NOGPFAULTERRORBOX). Never undone, since copies the
// program cannot reach (a client library's, freed memory) stay until the end.
void HoldingPassword(std::string_view password);

}  // namespace iv
