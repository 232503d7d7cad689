#pragma once
// The application title, made from the program's file name.

#include <string>
#include <string_view>

namespace iv {

// The title for a program file name: at most its first 255 bytes (never
// splitting a character), the part after the last "/", cut at its first ".",
// every character after the first in lower case by the current locale's
// rules (towlower); the first character keeps its case. On Windows "\"
// separates folders as "/" does.
// "/opt/ZOVIDODE.EXE" -> "Zovidode", "Data.Tool.exe" -> "Data".
std::string ApplicationTitle(std::string_view fileName);

}  // namespace iv
