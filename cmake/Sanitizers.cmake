# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer on every
# target, the first undefined-behaviour report ending the process like any
# memory error, so that a test fails on any report. With ISSUEVIEW_FUZZ the
# code is also instrumented for libFuzzer's coverage (clang only) and the fuzz
# targets under tests/fuzz are built.
#
# CTest runs every test of this build with the options below in its
# environment; the end-to-end harness hands them on to the program it starts.

option(ISSUEVIEW_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ISSUEVIEW_FUZZ "Build the libFuzzer targets (clang; turns on ISSUEVIEW_SANITIZE)" OFF)

if(ISSUEVIEW_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ISSUEVIEW_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(ISSUEVIEW_SANITIZE ON CACHE BOOL "" FORCE)
endif()

if(ISSUEVIEW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(ISSUEVIEW_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()

  # Leaks in the libraries below us (Qt, fontconfig, X, D-Bus) are not ours;
  # the file names those libraries only.
  set(IV_LSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp)
  set(IV_ASAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/sanitizers/asan.supp)
  # exitcode: a report fails the process even where the caller only reads
  # its exit status; abort_on_error: the process ends by SIGABRT, which no
  # test can take for a pass; print_stacktrace: UBSan says where;
  # fast_unwind_on_malloc=0: whole allocation stacks, also through libraries
  # built without frame pointers, so that a suppression can name them.
  set(IV_ASAN_OPTIONS "detect_leaks=1:abort_on_error=1:exitcode=86:detect_stack_use_after_return=1:check_initialization_order=1:fast_unwind_on_malloc=0:suppressions=${IV_ASAN_SUPPRESSIONS}")
  set(IV_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1:abort_on_error=1")
  set(IV_LSAN_OPTIONS "suppressions=${IV_LSAN_SUPPRESSIONS}:print_suppressions=0")
  # Firebird's client library leaves threads of its own running at exit, and
  # LeakSanitizer's check at exit then now and then faults in its own walk of
  # the threads ("Tracer caught signal 11", about one run in four of a
  # program that used the test server). The tests of that engine run their
  # processes without the leak check, with every other check on.
  string(REPLACE "detect_leaks=1" "detect_leaks=0" no_leak_check "${IV_ASAN_OPTIONS}")
  set(IV_FB_TEST_PROPERTIES ENVIRONMENT "ASAN_OPTIONS=${no_leak_check}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/sanitizer-environment.cmake CONTENT [[
# Read by CTest before it runs any test of this build folder.
set(ENV{ASAN_OPTIONS} "@IV_ASAN_OPTIONS@")
set(ENV{UBSAN_OPTIONS} "@IV_UBSAN_OPTIONS@")
set(ENV{LSAN_OPTIONS} "@IV_LSAN_OPTIONS@")
]] @ONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
               ${CMAKE_BINARY_DIR}/sanitizer-environment.cmake)
endif()
