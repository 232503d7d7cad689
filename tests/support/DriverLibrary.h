#pragma once
// What the tests of the driver libraries share: a driver library loaded by
// its path and its entry point found, the error text a driver object
// reports, KEY=value files (the test server's settings), and a fresh
// temporary folder.

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "dbx/DbxDriver.h"

namespace iv {

namespace drivertest {

// The entry point `entryName` of the driver library at `libraryPath`, which
// stays loaded for the rest of the process; null when either is missing
// (dlerror() tells why).
inline dbx::GetDriverFunc DriverEntry(const char* libraryPath, const char* entryName) {
  void* const library = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  return reinterpret_cast<dbx::GetDriverFunc>(dlsym(library, entryName));
}

// The error text that `source` reports.
inline std::string ErrorText(dbx::IErrorSource& source) {
  std::int32_t length = -1;
  if (source.getErrorMessageLen(&length) != dbx::kSuccess || length < 0) return "<no length>";
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  if (source.getErrorMessage(text.data()) != dbx::kSuccess) return "<no message>";
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// KEY=value lines of the file `path`; empty when there is no such file.
inline std::map<std::string, std::string> ReadEnvFile(const std::string& path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

// A new empty folder in the temporary folder, its name `prefix` and six
// random characters; empty when it cannot be made. The caller removes it.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace drivertest

}  // namespace iv
