#pragma once
// Where the running program's file is (the leaf library's lookup, which the
// drivers share).

#include "ivleaf/ProgramFolder.h"

namespace iv {

using ivleaf::ProgramFileName;
using ivleaf::ProgramFolder;

}  // namespace iv
