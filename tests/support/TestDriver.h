#pragma once
// The control block of the test driver library, loaded by the path that the
// build passes in IV_TEST_DRIVER_PATH (see testdriver.cmake). The library
// stays loaded; code under test that loads the same path gets the same copy.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "support/testdriver/TestDriverControl.h"

namespace iv {

#ifndef IV_TEST_DRIVER_PATH
#error "IV_TEST_DRIVER_PATH is not defined: call iv_use_test_driver() for this target"
#endif

inline const char* TestDriverPath() { return IV_TEST_DRIVER_PATH; }

inline TestDriverControl& TestDriver() {
  static TestDriverControl* const control = [] {
    void* library = dlopen(IV_TEST_DRIVER_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      std::fprintf(stderr, "cannot load the test driver: %s\n", dlerror());
      std::abort();
    }
    using ControlFunc = TestDriverControl* (*)();
    auto get = reinterpret_cast<ControlFunc>(dlsym(library, "testDriverControl"));
    if (get == nullptr) {
      std::fprintf(stderr, "the test driver exports no testDriverControl\n");
      std::abort();
    }
    return get();
  }();
  return *control;
}

}  // namespace iv
