/*
 * Gets the program's file name by handing its own module to LoadedLibraryPath, and takes as its
 * folder what stands before the last separator of either kind, or "" without one.
 */
#include <windows.h>

#include "ivleaf/Library.h"
#include "ivleaf/ProgramFolder.h"

namespace ivleaf {

std::string ProgramFileName() {
  // The program's own module: GetModuleFileNameW(nullptr), grown until it fits.
  return LoadedLibraryPath(reinterpret_cast<void*>(GetModuleHandleW(nullptr)));
}

std::string ProgramFolder() {
  const std::string file = ProgramFileName();
  const std::size_t separator = file.find_last_of("/\\");
  if (separator == std::string::npos) return {};
  return file.substr(0, separator);
}

char FolderSeparator() { return '\\'; }

const char* ProgramFileSource() { return "GetModuleFileNameW"; }

}  // namespace ivleaf
