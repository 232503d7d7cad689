#pragma once
// A bounded wait for something outside the test (a server ending a session,
// say): a watchdog against a hang, never a measure of speed. The bound is
// sized for one step on a slow, loaded machine and multiplied by
// IV_TEST_TIME_FACTOR, which the sanitizer build sets.

#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace iv::testsupport {

// Polls `probe` every 50 ms until it returns true or `seconds` (times the
// factor) have passed; returns its last result.
template <class Probe>
bool WaitUntil(Probe probe, double seconds = 30.0) {
  const char* factor = std::getenv("IV_TEST_TIME_FACTOR");
  const double scale = factor && std::atof(factor) > 0 ? std::atof(factor) : 1.0;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * scale);
  while (!probe()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(50000);
  }
  return true;
}

}  // namespace iv::testsupport
