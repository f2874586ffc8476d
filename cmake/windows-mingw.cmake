# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads) against the Qt that
# scripts/windows-qt makes:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/windows-mingw.cmake \
#         -DLORIMET_QT_PREFIX=$(scripts/windows-qt)
# Programs made for the build (and the tests) run under Wine through cmake/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LORIMET_MINGW x86_64-w64-mingw32)
# GCC's win32 thread model has no std::thread: the -posix compilers.
set(CMAKE_C_COMPILER ${LORIMET_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LORIMET_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${LORIMET_MINGW}-windres)

set(LORIMET_QT_PREFIX "$ENV{LORIMET_QT_PREFIX}" CACHE PATH "The Windows Qt made by scripts/windows-qt")
if(NOT LORIMET_QT_PREFIX)
    message(FATAL_ERROR "LORIMET_QT_PREFIX is not set: give it the folder scripts/windows-qt prints")
endif()
# Passed on to the try_compile projects, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LORIMET_QT_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${LORIMET_MINGW} ${LORIMET_QT_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run --qt ${LORIMET_QT_PREFIX}
    --build-prefix ${CMAKE_BINARY_DIR}/wine-build)

# The host's lrelease and lupdate: Debian's qttools5-dev-tools serves both platforms.
set(Qt5LinguistTools_DIR /usr/lib/x86_64-linux-gnu/cmake/Qt5LinguistTools CACHE PATH "")
