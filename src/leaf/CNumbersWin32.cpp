#include <locale.h>

#include <string>

#include "ivleaf/CNumbers.h"

namespace ivleaf {

namespace {

// What the thread had before: its per-thread setting and its numbers' locale.
struct Previous {
  int perThread;
  std::string numeric;
};

}  // namespace

CNumbers::CNumbers() {
  const int perThread = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
  const char* numeric = setlocale(LC_NUMERIC, nullptr);
  if (perThread == -1 || numeric == nullptr) return;
  previous_ = new Previous{perThread, numeric};
  setlocale(LC_NUMERIC, "C");
  locale_ = previous_;
}

CNumbers::~CNumbers() {
  if (previous_ == nullptr) return;
  auto* previous = static_cast<Previous*>(previous_);
  setlocale(LC_NUMERIC, previous->numeric.c_str());
  _configthreadlocale(previous->perThread);
  delete previous;
}

}  // namespace ivleaf
