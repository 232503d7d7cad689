#pragma once
// Where the running program's file is: the process's own, so that a driver
// library finds the same folder as the program that loaded it.

#include <string>

namespace ivleaf {

// The absolute path of the program file, as the system reports it
// (/proc/self/exe; on Windows GetModuleFileNameW); empty when it cannot be
// read.
std::string ProgramFileName();

// The folder that holds the program file, without a trailing "/" (or "\" on
// Windows, where both separate folders); empty when
// it cannot be read (and for a program in the root folder, so that
// folder + "/" + name still holds).
std::string ProgramFolder();

// The system's folder separator, for a path the program makes of the
// program's folder and a name: "\\" on Windows, "/" elsewhere.
char FolderSeparator();

// Where the system reports the program file, for a text that says it could
// not be read.
const char* ProgramFileSource();

}  // namespace ivleaf
