#pragma once
// What a one-process benchmark program reports about itself and reads from
// its environment, shared by the program under measurement and its least
// possible counterpart so that both measure alike.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace iv {

namespace bench {

// The value of the environment variable `name`, "" when unset.
inline std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The peak resident memory of this process in kB (VmHWM), 0 when unknown.
// Read here, not by the parent: a child's rusage also counts the memory of
// the process that started it.
inline long PeakKilobytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long peak = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
  }
  std::fclose(status);
  return peak;
}

}  // namespace bench

}  // namespace iv
