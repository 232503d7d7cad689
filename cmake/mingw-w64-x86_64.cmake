# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, which std::thread and std::mutex need):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(IV_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${IV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${IV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${IV_MINGW_TRIPLET}-windres)

# Headers and libraries of the target only; programs (sqlite3, python3) of the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${IV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime (libgcc, libstdc++, winpthread) is linked into each
# program and library, so that the deployment folder needs no DLL of the
# compiler's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs run under wine64.
find_program(IV_WINE64 NAMES wine64 wine PATHS /usr/lib/wine /usr/bin)
if(IV_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${IV_WINE64})
endif()
