#pragma once
// Where the running program's file is.

#include <string>

namespace iv {

// The absolute path of the program file, as the kernel reports it
// (/proc/self/exe); empty when it cannot be read.
std::string ProgramFileName();

// The folder that holds the program file, without a trailing "/".
std::string ProgramFolder();

}  // namespace iv
