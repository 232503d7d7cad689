#pragma once
// Runs a piece of a test in a child process, so that what it does to the
// process itself (making it not dumpable, for one) stays there, and reports
// what the child was left as: dumpable or not, and whether it wrote a core
// file when it then aborted.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace iv {

struct ChildOutcome {
  bool ran = false;      // the child reported back
  int dumpable = -1;     // prctl(PR_GET_DUMPABLE) after `body`
  bool aborted = false;  // it ended by SIGABRT
  bool coreDumped = false;
};

// Whether an abort in `folder` can write a core file there at all: the
// kernel writes it to a plain file name relative to the folder (not to a
// program or a path of its own, where a test's core does not belong), and
// the hard limit lets it. Sanitized builds never dump (their shadow memory
// is too large for one).
inline bool CoreFilesLandInTheFolder() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#endif
#endif
  std::ifstream in("/proc/sys/kernel/core_pattern");
  std::string pattern;
  std::getline(in, pattern);
  rlimit limit{};
  return !pattern.empty() && pattern.find_first_of("|/") == std::string::npos &&
         getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_max != 0;
}

// Runs `body` in a child (exceptions dropped), then reports the child's
// dumpable flag; with `abortIn` set, the child then aborts in that folder
// with core files allowed up to the hard limit.
inline ChildOutcome InChild(const std::function<void()>& body, const std::string& abortIn = {}) {
  ChildOutcome outcome;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return outcome;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    try {
      body();
    } catch (...) {
    }
    const char flag = static_cast<char>('0' + prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
    if (write(pipeEnds[1], &flag, 1) != 1) _exit(3);
    close(pipeEnds[1]);
    if (abortIn.empty()) _exit(0);
    rlimit limit{};
    getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_CORE, &limit);
    if (chdir(abortIn.c_str()) != 0) _exit(4);
    signal(SIGABRT, SIG_DFL);
    std::abort();
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return outcome;
  }
  char flag = 0;
  outcome.ran = read(pipeEnds[0], &flag, 1) == 1;
  close(pipeEnds[0]);
  outcome.dumpable = flag - '0';
  int status = 0;
  if (waitpid(child, &status, 0) != child) return outcome;
  outcome.aborted = WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
  outcome.coreDumped = WIFSIGNALED(status) && WCOREDUMP(status);
  return outcome;
}

}  // namespace iv
