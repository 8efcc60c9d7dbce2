# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# Builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix, the compilers
# with POSIX threads, which std::thread needs):
#   cmake -B build-mingw --toolchain cmake/mingw-w64-x86_64.cmake -DVELORAND_BUILD_WINDOW=OFF \
#         -DVELORAND_GTEST_SOURCE_DIR=/usr/src/googletest
# The programs are run through wine64 when it is installed (CTest runs them so), in the wine
# prefix that WINEPREFIX names.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELORAND_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELORAND_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELORAND_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELORAND_MINGW_TRIPLE}-windres)

# Libraries and headers from the MinGW tree only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VELORAND_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime and the threads linked in, so that a program runs without MinGW's DLLs
# beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(VELORAND_WINE64 wine64 PATHS /usr/lib/wine)
if(VELORAND_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELORAND_WINE64})
endif()
