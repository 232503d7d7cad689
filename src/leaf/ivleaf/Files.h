#pragma once
// Facts about files that the program and the drivers check before they hand
// a path to the loader or to an engine.

#include <string>

namespace ivleaf {

// `path` names a regular file (after links). A named pipe or a device is not
// one: a plain, blocking open() of it (the loader's, an engine's) could wait
// for good or read a device as a file.
bool IsRegularFile(const std::string& path);

// `path` names something that is not a regular file: false for a regular
// file and for nothing at all (a missing file is left to whoever opens it).
bool IsOtherThanRegularFile(const std::string& path);

}  // namespace ivleaf
