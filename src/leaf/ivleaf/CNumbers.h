#pragma once
// The C locale's numbers for the calling thread, for a driver whose engine
// writes numbers in the process's locale ("12,50").

namespace ivleaf {

// While it lives, the calling thread formats and reads numbers as the C
// locale does; the process's other categories and other threads are kept
// as they are (POSIX: uselocale; Windows: the C runtime's per-thread locale).
class CNumbers {
 public:
  CNumbers();
  ~CNumbers();
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  void* locale_ = nullptr;
  void* previous_ = nullptr;
};

}  // namespace ivleaf
