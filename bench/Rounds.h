#pragma once
// The rounds of a benchmark program kept up for a whole run, so that what is
// timed is the work itself, as a press in a running program does it, with
// the program and its libraries loaded once: each line read on standard
// input starts one round, and its wall time in seconds and the work's result
// (the value's length) are written as one line on standard output. The
// parent alternates the rounds of the programs it compares, so the noise of
// a busy machine hits each alike. Ends at the end of the input.

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace iv {

namespace bench {

// `work` is called once per round and returns the value's length.
template <class Work>
void ServeRounds(Work work) {
  char line[64];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    const auto started = std::chrono::steady_clock::now();
    const std::size_t length = work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::printf("%.9f %zu\n", took.count(), length);
    std::fflush(stdout);
  }
}

}  // namespace bench

}  // namespace iv
