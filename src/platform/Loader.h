#pragma once
// The library loader: loads a shared library by file name and finds a
// function in it by name. A loaded library stays loaded until the process
// ends.

#include <string_view>

namespace iv {

// Loads `fileName` and returns its handle, or nullptr when it cannot be
// loaded. An absolute path is loaded as it is. A relative name containing "/"
// is taken relative to the program's folder only (on Windows "\" and a
// drive's ":" count as "/" does, ivleaf::HasFolderPart). A bare name is looked for
// in the program's folder first, then on the system's library path; the
// current directory is never searched. A path that names something other than
// a regular file (a named pipe, a device, a folder) is not loaded.
void* LoadLibraryFile(std::string_view fileName);

// The address of the function `name` in a library that LoadLibraryFile returned,
// or nullptr when there is none (or `library` is nullptr).
void* FindFunction(void* library, std::string_view name);

}  // namespace iv
