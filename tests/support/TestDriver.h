#pragma once
// The control block of the test driver library, loaded by the path that the
// build passes in IV_TEST_DRIVER_PATH (see testdriver.cmake). The library
// stays loaded; code under test that loads the same path gets the same copy.

#include <cstdio>
#include <cstdlib>

#include "ivleaf/Library.h"
#include "support/testdriver/TestDriverControl.h"

namespace iv {

#ifndef IV_TEST_DRIVER_PATH
#error "IV_TEST_DRIVER_PATH is not defined: call iv_use_test_driver() for this target"
#endif

inline const char* TestDriverPath() { return IV_TEST_DRIVER_PATH; }

// The test driver's exported function `name`.
template <class Function>
Function TestDriverFunction(const char* name) {
  static void* const library = [] {
    std::string problem;
    void* loaded = ivleaf::OpenLibrary(IV_TEST_DRIVER_PATH, ivleaf::Binding::AtLoad, &problem);
    if (loaded == nullptr) {
      std::fprintf(stderr, "cannot load the test driver: %s\n", problem.c_str());
      std::abort();
    }
    return loaded;
  }();
  auto function = reinterpret_cast<Function>(ivleaf::LibraryFunction(library, name));
  if (function == nullptr) {
    std::fprintf(stderr, "the test driver exports no %s\n", name);
    std::abort();
  }
  return function;
}

inline TestDriverControl& TestDriver() {
  static TestDriverControl* const control =
      TestDriverFunction<TestDriverControl* (*)()>("testDriverControl")();
  return *control;
}

// True while the scripted blocking call waits for its cancel; safe while
// another thread is inside the driver.
inline bool TestDriverWaiting() {
  static const auto waiting = TestDriverFunction<bool (*)()>("testDriverWaiting");
  return waiting();
}

}  // namespace iv
