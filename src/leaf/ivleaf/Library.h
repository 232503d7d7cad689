#pragma once
// The system's loader, as the program and the driver libraries both call it:
// dlopen and dlsym on Linux, LoadLibraryExW and GetProcAddress on Windows.
// Which file to hand over is decided above (the program's loader, the driver
// base's client-library rule); this is only the call itself. A library once
// loaded stays loaded until the process ends.

#include <string>
#include <string_view>

namespace ivleaf {

// When a library's own calls into its dependencies are bound: all at the
// loading (a missing one fails the load), or each at its first call. Windows
// binds at the loading always.
enum class Binding { AtLoad, AtFirstCall };

// Loads `path`, a path with a folder or a bare name. A bare name is looked
// for by the system's search order (Linux: LD_LIBRARY_PATH, the cache, the
// default folders; Windows: the program's folder, then the system folders),
// never in the current folder. Null on failure, with *problem the loader's
// own reason.
void* OpenLibrary(const std::string& path, Binding binding, std::string* problem);

// The address of the function `name` in `library`, or null.
void* LibraryFunction(void* library, const char* name);

// The file a loaded library came from, or "" when unknown.
std::string LoadedLibraryPath(void* library);

// An absolute path: "/..." on Linux; on Windows "X:\...", "X:/...", or one
// starting with "\" or "/" (the root of a drive, or "\\server\share").
bool IsAbsolutePath(std::string_view path);

// The path names a folder, not a bare file name: it holds "/" (and on
// Windows "\" or a drive's ":"; "C:name" is relative to a drive's current
// folder, so it counts as one with a folder).
bool HasFolderPart(std::string_view path);

}  // namespace ivleaf
